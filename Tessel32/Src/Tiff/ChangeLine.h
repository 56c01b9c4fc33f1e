#pragma once

#include "RLELine.h"

// A bilevel line as the fax codes see it: the positions at which its colour changes, the first of them to black. They
// never decrease. A code may give a run of no pixels, and then two of them are equal: such a run still counts where the
// next line is coded against this one, though it has no pixels. Before them stands -1 and behind them the width,
// several times, so that no search needs to test for an end.
class CChangeLine {
public:
    using Position = int16_t;

    static constexpr int BeforeLine = -1;

    // A white line.
    explicit CChangeLine(int width);

    const Position* Begin() const { return m_positions.Data() + 1; }

    // The line without its empty runs, that is without each pair of equal changes: these increase.
    std::span<const Position> Changes() const;

    // A new line is written from Begin on, before Limit, and then ended. Whoever writes it knows whether it has empty
    // runs, and says so: it is not searched for them. The width itself may be among its positions or not. There is room
    // for twice the changes that a line can have without empty runs: writers make few of those.
    Position* Begin() { return m_positions.Data() + 1; }
    const Position* Limit() const { return Begin() + 2 * (m_width + 1); }
    void SetEnd(Position* end, bool hasEmptyRuns);

    void MakeWhite() { SetEnd(Begin(), false); }

    // The runs must be those of a valid line.
    void SetRuns(std::span<const CRun> runs);

    // Writes a run-length line, and returns its bytes.
    int WriteRuns(uint8_t* output) const;

    // Of two lines of the same width, as a coder goes from one line to the next.
    void Swap(CChangeLine& other) noexcept;

private:
    void DropEmptyRuns();

    int m_width;
    int m_count = 0;
    CArray<Position> m_positions;

    // The changes that bound runs of pixels, followed by the width, when the line has empty runs.
    bool m_hasEmptyRuns = false;
    int m_nonEmptyCount = 0;
    CArray<Position> m_nonEmpty;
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
