#pragma once

#include "ActiveRegion.h"
#include "AreaLabeller.h"

// An area's runs in the window are chained from the last one back to the first, for as long as it may be dust.
struct CFilterDustCA : CConnectedArea {
    static constexpr int64_t NoRun = -1;

    int64_t FirstHeldRun = NoRun;
    int64_t LastHeldRun = NoRun;
};

// The lines that the dust filter has read and not yet written.
//
// An area of at most N pixels spans at most N rows. So a line is held until N more have been labelled: by then each of
// its areas is either too large, or complete and marked as dust in all its runs.
class CDustWindow : public CHeapObject {
public:
    CDustWindow(int width, CActiveRegion region, int maxDustPixels);

    int64_t HeldBytes() const { return int64_t{m_runs.Size() - m_firstUnwritten} * RunBytes; }

    // The room that the next line may need.
    int MaxNextLineBytes() const { return static_cast<int>(std::min<int64_t>(HeldBytes(), m_maxLineBytes)); }

    bool HasReadyLine() const { return m_linesAbsorbed - m_linesWritten > (m_hasInputEnded ? 0 : m_maxDustPixels); }
    bool HasInputEnded() const { return m_hasInputEnded; }

    void AbsorbLine(std::span<const CRun> runs);
    void EndInput();
    CRun* WriteLine(CRun* output);

    // For the labeller.
    void AddRunToArea(CFilterDustCA& area, CRun run, int y, int overlap);
    void JoinAreas(CFilterDustCA& area, const CFilterDustCA& joined);
    void CloseArea(const CFilterDustCA& area);

private:
    struct CHeldRun {
        CRun Run;
        CRun DustColumns; // those of the whole speck; empty unless the run is part of one
        int64_t PreviousInArea;
    };

    // Runs are numbered through the page, terminators included.
    CHeldRun& HeldRun(int64_t number) { return m_runs[number - m_runsDropped]; }
    void DropWrittenRuns();

    CAreaLabeller<CFilterDustCA> m_labeller;
    CActiveRegion m_region;
    int m_maxDustPixels;
    int m_maxLineBytes;
    CArray<CHeldRun> m_runs;
    int m_firstUnwritten = 0;
    int64_t m_runsDropped = 0;
    int64_t m_nextRun = 0;
    CHeldRun* m_nextHeld = nullptr; // where the next run of the line being absorbed goes
    int m_linesAbsorbed = 0;
    int m_linesWritten = 0;
    bool m_hasInputEnded = false;
};
