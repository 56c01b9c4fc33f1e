#pragma once

#include "Common.h"

// The pixels of a line from Start up to End, with a value that is usually their colour.
struct CInterval {
    int32_t Start = 0;
    int32_t End = 0;
    uint32_t Value = 0;

    constexpr bool operator==(const CInterval&) const = default;
};

// Decides which value each pixel of a line gets when several ranges cover it. The intervals are sorted and do not
// overlap, and two that touch have different values.
class CIntervalList {
public:
    // The range replaces whatever it covers. An empty one changes nothing.
    void InsertRange(int start, int end, uint32_t value);

    void DeleteAll() { m_intervals.DeleteAll(); }

    const CInterval* begin() const { return m_intervals.begin(); }
    const CInterval* end() const { return m_intervals.end(); }

private:
    void Replace(int index, int count, std::span<const CInterval> intervals);

    CArray<CInterval> m_intervals;
};

// Whether a line of 1 byte a pixel can be painted in that colour.
constexpr bool IsGray(COLORREF color)
{
    return GetRValue(color) == GetGValue(color) && GetRValue(color) == GetBValue(color);
}

// Sets pixels of a line of 1 or 3 bytes a pixel. Grey gets the darkness of the colour's low byte; any other line gets
// its three bytes, the lowest first.
void PaintInterval(uint8_t* line, int pixelBytes, const CInterval& interval);
