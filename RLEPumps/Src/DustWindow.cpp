/*
 * Holds lines back until it is settled which of their runs belong to a speck, then writes the
 * others. While AbsorbLine has a line labelled, AddRunToArea stores its runs and chains them by
 * area, JoinAreas links two chains, and CloseArea marks the runs of a small area. WriteLine takes
 * the lines from the front in the order they came.
 */
#include "DustWindow.h"

namespace {

// The held runs are moved to the front of their array when that many times as many have been written before them.
constexpr int WrittenRunsPerHeldRun = 3;

} // namespace

CDustWindow::CDustWindow(int width, CActiveRegion region, int maxDustPixels)
    : m_labeller(width)
    , m_region(std::move(region))
    , m_maxDustPixels(std::max(maxDustPixels, 0))
    , m_maxLineBytes(MaxRLELineBytes(width))
{
}

void CDustWindow::AbsorbLine(std::span<const CRun> runs)
{
    DropWrittenRuns();
    m_runs.SetSize(m_runs.Size() + std::ssize(runs) + 1);
    // Set only now, because dropping and resizing may both move the runs.
    m_nextHeld = &HeldRun(m_nextRun);
    m_labeller.LabelLine(runs, *this);
    *m_nextHeld = {RLETerminator, {}, CFilterDustCA::NoRun};
    ++m_nextRun;
    ++m_linesAbsorbed;
}

void CDustWindow::EndInput()
{
    m_labeller.Finish(*this);
    m_hasInputEnded = true;
}

CRun* CDustWindow::WriteLine(CRun* output)
{
    const CHeldRun* held = &m_runs[m_firstUnwritten];
    for (; !held->Run.IsTerminator(); ++held) {
        // The whole speck's columns are tested: one from 10 to 14 keeps even its run at 11 in a
        // row where the region ends at 13.
        if (held->DustColumns == CRun{} || !m_region.Contains(held->DustColumns, m_linesWritten))
            *output++ = held->Run;
    }
    *output++ = RLETerminator;
    m_firstUnwritten = static_cast<int>(held + 1 - m_runs.Data());
    ++m_linesWritten;
    return output;
}

void CDustWindow::AddRunToArea(CFilterDustCA& area, CRun run, int, int)
{
    // Chains use numbers, not pointers, so they survive a move of the array.
    const int64_t number = m_nextRun++;
    *m_nextHeld++ = {run, {}, area.LastHeldRun};
    area.LastHeldRun = number;
    if (area.FirstHeldRun == CFilterDustCA::NoRun)
        area.FirstHeldRun = number;
}

void CDustWindow::JoinAreas(CFilterDustCA& area, const CFilterDustCA& joined)
{
    // The first runs of a larger area may have left the window.
    if (area.PixelCount > m_maxDustPixels)
        return;
    // Joining runs 4 and 6 to runs 3 and 5 gives the chain 6, 4, 5, 3, so numbers need not fall
    // along it.
    HeldRun(joined.FirstHeldRun).PreviousInArea = area.LastHeldRun;
    area.LastHeldRun = joined.LastHeldRun;
}

void CDustWindow::CloseArea(const CFilterDustCA& area)
{
    if (area.PixelCount > m_maxDustPixels)
        return;
    for (int64_t number = area.LastHeldRun; number != CFilterDustCA::NoRun; number = HeldRun(number).PreviousInArea)
        HeldRun(number).DustColumns = MakeRun(area.Bounds.left, area.Bounds.right);
}

void CDustWindow::DropWrittenRuns()
{
    // With 30 written runs, 10 held ones are moved and 12 are not. A move thus copies at most
    // about a third of what it drops.
    if (m_firstUnwritten / WrittenRunsPerHeldRun < m_runs.Size() - m_firstUnwritten)
        return;
    m_runs.RemoveAt(0, m_firstUnwritten);
    m_runsDropped += std::exchange(m_firstUnwritten, 0);
}
