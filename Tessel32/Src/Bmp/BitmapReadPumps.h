#pragma once

// The sources of the rows of a host's bitmap: top row first, and without their padding.

#include "BmpHeader.h"
#include "GlobalMemory.h"
#include "Pump.h"

class CBitmapRowSource : public CPump {
public:
    void Start() final { m_rowsDone = 0; }
    ProcessResult Process() final;

protected:
    explicit CBitmapRowSource(const CBmpHeader& header);

    // At least the bytes of the row; row 0 is the top one.
    virtual std::span<const uint8_t> GetRow(int y) = 0;

    int RowCount() const { return m_rowCount; }

private:
    int m_rowBytes;
    int m_rowCount;
    int m_rowsDone = 0;
};

class CBitmapReadPump : public CBitmapRowSource {
public:
    CBitmapReadPump(HBITMAP bitmap, const CBmpHeader& header);

private:
    std::span<const uint8_t> GetRow(int y) override;

    HBITMAP m_bitmap;
    CArray<uint8_t> m_row;
};

// Reads a packed bitmap, which stays locked while the pump lives.
class CDibReadPump : public CBitmapRowSource {
public:
    // The header was read from that block.
    CDibReadPump(HGLOBAL packedBitmap, const CBmpHeader& header);

private:
    std::span<const uint8_t> GetRow(int y) override;

    CGlobalLock m_lock;
    std::span<const uint8_t> m_pixels;
    size_t m_stride;
    bool m_isTopDown;
};
