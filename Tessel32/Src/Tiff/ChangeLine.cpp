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
    , m_positions(1 + 2 * (width + 1) + EndMarks)
    , m_nonEmpty(1 + width + 1)
{
    Assert(width >= 1 && width <= MaxRLESize);
    m_positions.First() = BeforeLine;
    m_nonEmpty.First() = BeforeLine;
    MakeWhite();
}

std::span<const CChangeLine::Position> CChangeLine::Changes() const
{
    if (m_hasEmptyRuns)
        return {m_nonEmpty.Data() + 1, static_cast<size_t>(m_nonEmptyCount)};
    return {Begin(), static_cast<size_t>(m_count)};
}

void CChangeLine::SetEnd(Position* end, bool hasEmptyRuns)
{
    if (end[-1] == m_width)
        --end;
    m_count = static_cast<int>(end - Begin());
    std::fill_n(end, EndMarks, static_cast<Position>(m_width));
    m_hasEmptyRuns = hasEmptyRuns;
    if (hasEmptyRuns)
        DropEmptyRuns();
}

// Each change that equals the one before it closes an empty run, which joins the runs on either side.
void CChangeLine::DropEmptyRuns()
{
    Position* const begin = m_nonEmpty.Data() + 1;
    Position* end = begin;
    for (const Position change : std::span(Begin(), m_count)) {
        if (end[-1] == change)
            --end;
        else
            *end++ = change;
    }
    m_nonEmptyCount = static_cast<int>(end - begin);
    *end = static_cast<Position>(m_width);
}

void CChangeLine::SetRuns(std::span<const CRun> runs)
{
    // Their runs are neither empty nor touching, so no changes are equal.
    std::memcpy(Begin(), runs.data(), runs.size_bytes());
    SetEnd(Begin() + 2 * runs.size(), false);
}

int CChangeLine::WriteRuns(uint8_t* output) const
{
    // A line that ends black takes an end mark for the end of its last run.
    const std::span<const Position> changes = Changes();
    const int runBytes = static_cast<int>((changes.size() + 1) / 2 * RunBytes);
    std::memcpy(output, changes.data(), runBytes);
    std::memcpy(output + runBytes, &RLETerminator, RunBytes);
    return runBytes + RunBytes;
}

void CChangeLine::Swap(CChangeLine& other) noexcept
{
    std::swap(m_count, other.m_count);
    m_positions.Swap(other.m_positions);
    std::swap(m_hasEmptyRuns, other.m_hasEmptyRuns);
    std::swap(m_nonEmptyCount, other.m_nonEmptyCount);
    m_nonEmpty.Swap(other.m_nonEmpty);
}
