/*
 * Access returns pointers straight into the window and moves it when the rows asked for are not
 * all inside, storing changed rows before it loads others. SetWindow has to come first.
 */
#include "JpegVirtualArray.h"

CJpegVirtualArray::CJpegVirtualArray(int64_t rowBytes, int rowCount, int maxAccessRows)
    : m_rowBytes(rowBytes)
    , m_rowCount(rowCount)
    , m_maxAccessRows(maxAccessRows)
{
}

void CJpegVirtualArray::SetWindow(std::span<uint8_t*> rows)
{
    m_window = rows;
    LoadWindow();
}

uint8_t** CJpegVirtualArray::Access(int64_t firstRow, int64_t rowCount, bool willChange)
{
    const int64_t windowRows = std::ssize(m_window);
    if (!HasWindow() || rowCount > windowRows || firstRow + rowCount > m_rowCount)
        return nullptr;

    if (firstRow < m_firstRowInWindow || firstRow + rowCount > m_firstRowInWindow + windowRows) {
        if (m_isWindowChanged)
            StoreWindow();
        // Keeps the window from reaching beyond the last row: with 100 rows and a window of 40, an
        // access from row 90 moves it to row 60, and the result points 30 rows into it.
        m_firstRowInWindow = std::min(firstRow, m_rowCount - windowRows);
        LoadWindow();
    }
    // The caller writes through the pointers unseen, so the whole window counts as changed.
    m_isWindowChanged |= willChange;
    return m_window.data() + (firstRow - m_firstRowInWindow);
}

std::span<uint8_t> CJpegVirtualArray::WindowBytes() const
{
    return {m_window.front(), m_window.size() * m_rowBytes};
}

void CJpegVirtualArray::StoreWindow()
{
    if (m_storeName.IsEmpty()) {
        m_storeName.Create(u"Jpg");
        m_store.Open(m_storeName.Name(), FileMode::Read | FileMode::Write);
    }
    m_store.Seek(m_firstRowInWindow * m_rowBytes);
    m_store.Write(WindowBytes());
    m_isWindowChanged = false;
}

void CJpegVirtualArray::LoadWindow()
{
    size_t storedBytes = 0;
    if (m_store.IsOpen()) {
        m_store.Seek(m_firstRowInWindow * m_rowBytes);
        storedBytes = m_store.Read(WindowBytes());
    }
    // Rows that the temporary file does not hold yet start as zeros.
    std::ranges::fill(WindowBytes().subspan(storedBytes), uint8_t{0});
}
