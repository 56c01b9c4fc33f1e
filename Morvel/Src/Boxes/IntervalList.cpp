/*
 * Keeps the values along a line as sorted intervals that don't overlap, and paints such an
 * interval into a line of pixels. A new range overrides what it covers: InsertRange gathers at
 * most three pieces, and Replace puts them where the affected intervals were.
 */
#include "IntervalList.h"

#include "PageLayout.h"

#include <array>
#include <cstring>

void CIntervalList::InsertRange(int start, int end, uint32_t value)
{
    if (start >= end)
        return;

    // The intervals that overlap or touch the range make way for it and for what is left of them at its two ends.
    const auto first = std::ranges::lower_bound(m_intervals, start, {}, &CInterval::End);
    // Both searches rely on the list being sorted. Touching intervals are included so that equal
    // values can be joined.
    const auto last = std::ranges::upper_bound(first, m_intervals.end(), end, {}, &CInterval::Start);
    const int index = static_cast<int>(first - m_intervals.begin());
    const int count = static_cast<int>(last - first);

    // Inserting 5 to 15 with value A over 0 to 10 (A) and 10 to 20 (B) gives 0 to 15 (A) and 15 to
    // 20 (B).
    std::array<CInterval, 3> pieces;
    size_t pieceCount = 0;
    const auto addPiece = [&](const CInterval& piece) {
        if (pieceCount > 0 && pieces[pieceCount - 1].Value == piece.Value)
            pieces[pieceCount - 1].End = piece.End;
        else
            pieces[pieceCount++] = piece;
    };
    if (count > 0 && first->Start < start)
        addPiece({first->Start, start, first->Value});
    addPiece({start, end, value});
    if (count > 0 && last[-1].End > end)
        addPiece({end, last[-1].End, last[-1].Value});

    Replace(index, count, std::span(pieces).first(pieceCount));
}

void CIntervalList::Replace(int index, int count, std::span<const CInterval> intervals)
{
    const int oldSize = m_intervals.Size();
    const int growth = static_cast<int>(intervals.size()) - count;
    if (growth > 0) {
        m_intervals.SetSize(oldSize + growth);
        // The tail moves up from its last element backwards, since its old and new places can
        // overlap.
        std::copy_backward(m_intervals.begin() + index + count, m_intervals.begin() + oldSize, m_intervals.end());
    } else {
        m_intervals.RemoveAt(index, -growth);
    }
    std::ranges::copy(intervals, m_intervals.begin() + index);
}

void PaintInterval(uint8_t* line, int pixelBytes, const CInterval& interval)
{
    const COLORREF color = interval.Value;
    // A one-byte pixel takes the complement of the red component alone, so red 255 is stored as 0.
    if (pixelBytes == 1) {
        std::fill(line + interval.Start, line + interval.End, static_cast<uint8_t>(~GetRValue(color)));
        return;
    }
    const std::array<uint8_t, ColorPixelBytes> pixel{GetRValue(color), GetGValue(color), GetBValue(color)};
    for (ptrdiff_t x = interval.Start, end = interval.End; x < end; ++x)
        std::memcpy(line + x * ColorPixelBytes, pixel.data(), ColorPixelBytes);
}
