/*
 * Hands out a bitmap one row per call, top row first. Process() gets each row from the derived
 * pump's GetRow(), which turns the row number into the place where the row is stored, and copies
 * it without its padding. Start() goes back to the top row.
 */
#include "BitmapReadPumps.h"

CBitmapRowSource::CBitmapRowSource(const CBmpHeader& header)
    : m_rowBytes(header.RowBytes())
    , m_rowCount(header.Height())
{
    SetOutput(0, {.Minimum = m_rowBytes});
}

ProcessResult CBitmapRowSource::Process()
{
    if (OutputSpace(0, m_rowBytes) < m_rowBytes)
        return ProcessResult::NothingMore;

    std::ranges::copy(GetRow(m_rowsDone).first(m_rowBytes), OutputPtr(0));
    Commit(0, m_rowBytes);
    return ++m_rowsDone < m_rowCount ? ProcessResult::CallAgain : ProcessResult::Finished;
}

CBitmapReadPump::CBitmapReadPump(HBITMAP bitmap, const CBmpHeader& header)
    : CBitmapRowSource(header)
    , m_bitmap(bitmap)
    , m_row(header.Stride())
{
}

std::span<const uint8_t> CBitmapReadPump::GetRow(int y)
{
    if (GetDIBits(m_bitmap, RowCount() - 1 - y, 1, m_row) != 1)
        GenCheck(NORESOURCE);
    return m_row;
}

CDibReadPump::CDibReadPump(HGLOBAL packedBitmap, const CBmpHeader& header)
    : CBitmapRowSource(header)
    , m_lock(packedBitmap)
    , m_stride(header.Stride())
    , m_isTopDown(header.IsTopDown())
{
    Assert(header.PixelOffset() + m_stride * RowCount() <= m_lock.Bytes().size());
    // m_lock holds the block for as long as this view is used.
    m_pixels = m_lock.Bytes().subspan(header.PixelOffset());
}

std::span<const uint8_t> CDibReadPump::GetRow(int y)
{
    return m_pixels.subspan((m_isTopDown ? y : RowCount() - 1 - y) * m_stride, m_stride);
}
