#pragma once

#include "File.h"
#include "TempFile.h"

// Rows that start as zeros, of which only a window is in memory. The others lie in a temporary file, which is made when
// the first changed row leaves the window.
class CJpegVirtualArray : public CHeapObject {
public:
    CJpegVirtualArray(int64_t rowBytes, int rowCount, int maxAccessRows);

    int64_t RowBytes() const { return m_rowBytes; }
    int RowCount() const { return m_rowCount; }
    int MaxAccessRows() const { return m_maxAccessRows; }

    // The rows of the window, which follow each other without gaps and stay the caller's.
    void SetWindow(std::span<uint8_t*> rows);
    bool HasWindow() const { return !m_window.empty(); }

    // Brings rows into the window. Null when they are not the array's, or more than the window holds.
    uint8_t** Access(int64_t firstRow, int64_t rowCount, bool willChange);

    // Raises a failure of the last writes to the temporary file, which the file reports only when it is closed. No row
    // may be accessed after it.
    void Close() { m_store.Close(); }

private:
    std::span<uint8_t> WindowBytes() const;
    void StoreWindow();
    void LoadWindow();

    int64_t m_rowBytes;
    int m_rowCount;
    int m_maxAccessRows;
    std::span<uint8_t*> m_window;
    int64_t m_firstRowInWindow = 0;
    bool m_isWindowChanged = false;
    CTempFile m_storeName;
    CFileExt m_store;
};
