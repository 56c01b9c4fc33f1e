#include "ChangeLine.h"

#include <cstring>

namespace {

// b1 may be the second of them, and b2 the third.
constexpr int EndMarks = 3;

// A run is two changes, so lines are converted by copying.
static_assert(sizeof(CRun) == 2 * sizeof(CChangeLine::Position));

} // namespace

CChangeLine::CChangeLine(int width)
    : m_width(width)
    , m_positions(1 + width + EndMarks)
{
    Assert(width >= 1 && width <= MaxRLESize);
    m_positions.First() = BeforeLine;
    MakeWhite();
}

void CChangeLine::SetEnd(Position* end)
{
    if (end[-1] == m_width)
        --end;
    m_count = static_cast<int>(end - Begin());
    std::fill_n(end, EndMarks, static_cast<Position>(m_width));
}

void CChangeLine::SetRuns(std::span<const CRun> runs)
{
    std::memcpy(Begin(), runs.data(), runs.size_bytes());
    SetEnd(Begin() + 2 * runs.size());
}

int CChangeLine::WriteRuns(uint8_t* output) const
{
    // A line that ends black takes an end mark for the end of its last run.
    const int runBytes = (m_count + 1) / 2 * RunBytes;
    std::memcpy(output, Begin(), runBytes);
    std::memcpy(output + runBytes, &RLETerminator, RunBytes);
    return runBytes + RunBytes;
}
