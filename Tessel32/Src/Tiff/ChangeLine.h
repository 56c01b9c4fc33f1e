#pragma once

#include "RLELine.h"

// A bilevel line as the fax codes see it: the increasing positions at which its colour changes, the first of them to
// black. Before them stands -1 and behind them the width, several times, so that no search needs to test for an end.
class CChangeLine {
public:
    using Position = int16_t;

    static constexpr int BeforeLine = -1;

    // A white line.
    explicit CChangeLine(int width);

    const Position* Begin() const { return m_positions.Data() + 1; }
    std::span<const Position> Changes() const { return {Begin(), static_cast<size_t>(m_count)}; }

    // A new line is written from Begin on, at most one position for each pixel and the width, and then ended. The width
    // itself may be among its positions or not.
    Position* Begin() { return m_positions.Data() + 1; }
    void SetEnd(Position* end);

    void MakeWhite() { SetEnd(Begin()); }

    // The runs must be those of a valid line.
    void SetRuns(std::span<const CRun> runs);

    // Writes a run-length line, and returns its bytes.
    int WriteRuns(uint8_t* output) const;

private:
    int m_width;
    int m_count = 0;
    CArray<Position> m_positions;
};

// The two-dimensional code follows b1: the first change of the line above that lies right of the position a0 and leads
// to the colour opposite to that of a0. These give it for a new a0 that is less than the width, from the old b1.

// The colour at a0 is the same as before.
inline const CChangeLine::Position* FindB1(const CChangeLine::Position* b1, int a0)
{
    while (*b1 <= a0)
        b1 += 2;
    return b1;
}

// The colour has changed at a0.
inline const CChangeLine::Position* FindB1AfterChange(const CChangeLine::Position* b1, int a0)
{
    if (b1[-1] > a0) [[unlikely]]
        return b1 - 1;
    if (b1[1] > a0) [[likely]]
        return b1 + 1;
    return FindB1(b1 + 1, a0);
}
