#pragma once

// Finds the 8-connected black areas of a page in one pass over its run-length lines.
//
// Each run takes the area of the first run that it touches on the line above, and the areas of any further ones are
// joined to that. An area that gets no run on a line is complete: it is handed to the collector and its record is used
// again. So the labeller holds two lines of runs and their areas, however tall the page and however many its specks.

#include "MemoryManagers.h"
#include "RLELine.h"

// What is known of every area. A user derives its own record from it.
struct CConnectedArea {
    CRect Bounds;
    int64_t PixelCount = 0;

    // Orders the areas as they were begun. Of two that meet, the number of the left one stays.
    int64_t Number = 0;
};

// The user of a labeller, who keeps its own part of the records. The common part is up to date in every call.
//   AddRunToArea  the run belongs to the area; the overlap counts its pixels that have a black one above them
//   JoinAreas     the second area has become a part of the first
//   CloseArea     the area is complete, and its record is about to go; this comes while the next line is labelled
template<class Collector, class Area>
concept AreaCollector = requires(Collector& collector, Area& area, const Area& other, CRun run, int y, int overlap)
{
    collector.AddRunToArea(area, run, y, overlap);
    collector.JoinAreas(area, other);
    collector.CloseArea(other);
};

template<std::derived_from<CConnectedArea> Area>
class CAreaLabeller {
public:
    explicit CAreaLabeller(int width)
        : m_above(MaxRLELineRuns(width))
        , m_current(MaxRLELineRuns(width))
    {
        m_above.First() = EndOfLine;
    }

    template<AreaCollector<Area> Collector>
    void LabelLine(std::span<const CRun> runs, Collector& collector)
    {
        Assert(std::ssize(runs) < m_current.Size());
        LabelAreaRuns(runs, collector);
        if (m_lastJoined != nullptr)
            FoldJoinedAreas();
        m_above.Swap(m_current);
        ++m_row;
    }

    // Closes the areas that reach the bottom of the page. A second call does nothing.
    template<AreaCollector<Area> Collector>
    void Finish(Collector& collector)
    {
        LabelLine({}, collector);
    }

private:
    struct CAreaRun;

    struct CNode : Area {
        CNode* Parent = nullptr; // the area that it was joined to on this line
        CNode* PreviousJoined = nullptr;
        const CAreaRun* LastRun = nullptr;
    };

    struct CAreaRun {
        CRun Run;
        CNode* Node;
    };

    static_assert(std::is_trivially_destructible_v<CNode> && alignof(CNode) <= alignof(void*));

    static constexpr CAreaRun EndOfLine{RLETerminator, nullptr};

    static CNode* RootOf(CNode* node)
    {
        // Halving the path keeps the long chains of a comb from costing a walk for each tooth.
        while (node->Parent != nullptr)
            [[unlikely]]
            {
                if (node->Parent->Parent != nullptr)
                    node->Parent = node->Parent->Parent;
                node = node->Parent;
            }
        return node;
    }

    static int Overlap(CRun first, CRun second)
    {
        return std::min(first.End, second.End) - std::max(first.Start, second.Start);
    }

    template<class Collector>
    void LabelAreaRuns(std::span<const CRun> runs, Collector& collector)
    {
        const int y = m_row;
        const CAreaRun* above = m_above.Data();
        CAreaRun* record = m_current.Data();
        for (const CRun& run : runs) {
            while (above->Run.End < run.Start)
                CloseIfComplete(*above++, collector);

            CNode* node = nullptr;
            int overlap = 0;
            if (above->Run.Start <= run.End) {
                node = RootOf(above->Node);
                overlap = Overlap(run, above->Run);
                while (above[1].Run.Start <= run.End) {
                    ++above;
                    overlap += Overlap(run, above->Run);
                    Join(*node, *RootOf(above->Node), collector);
                }
                // The last run touched matters again only if it reaches further than this one.
                above += above->Run.End <= run.End;
            } else {
                node = NewArea(run);
            }

            node->Bounds.left = std::min<int>(node->Bounds.left, run.Start);
            node->Bounds.right = std::max<int>(node->Bounds.right, run.End);
            node->Bounds.bottom = y + 1;
            node->PixelCount += run.Length();
            node->LastRun = record;
            collector.AddRunToArea(*node, run, y, overlap);
            *record++ = {run, node};
        }
        *record = EndOfLine;
        for (; above->Node != nullptr; ++above)
            CloseIfComplete(*above, collector);
    }

    CNode* NewArea(CRun run)
    {
        CNode* const node = ::new (m_pool.Allocate()) CNode();
        node->Bounds = {run.Start, m_row, run.End, m_row + 1};
        node->Number = m_areasBegun++;
        return node;
    }

    template<class Collector>
    void Join(CNode& root, CNode& other, Collector& collector)
    {
        if (&other == &root)
            return;
        // Only an area that has a run on this line can be named by the records of this line.
        m_hasRecordsOfJoined |= other.Bounds.bottom > m_row;
        root.Bounds = UnionRect(root.Bounds, other.Bounds);
        root.PixelCount += other.PixelCount;
        collector.JoinAreas(root, other);
        other.Parent = &root;
        other.PreviousJoined = std::exchange(m_lastJoined, &other);
    }

    // Called for each run of the line above that no run of this line touches, once this line's runs have gone past it.
    // If it is the last run of an area that was not joined, no run of this line can reach that area any more. A touched
    // run would never close one: its area has a run on this line, or was joined. Closing here, while the line above is
    // still at hand, spares a second walk over it; the areas close in the order of their last runs as before.
    template<class Collector>
    void CloseIfComplete(const CAreaRun& above, Collector& collector)
    {
        if (above.Node->LastRun == &above && above.Node->Parent == nullptr) [[unlikely]] {
            collector.CloseArea(*above.Node);
            m_pool.Free(above.Node);
        }
    }

    // Leaves only roots in the runs of this line, so that the joined areas can go. Most joins meet an area in the line
    // above before it has a run on this one, and then no record names it.
    void FoldJoinedAreas()
    {
        if (std::exchange(m_hasRecordsOfJoined, false)) {
            for (CAreaRun* record = m_current.Data(); record->Node != nullptr; ++record)
                record->Node = RootOf(record->Node);
        }
        while (m_lastJoined != nullptr)
            m_pool.Free(std::exchange(m_lastJoined, m_lastJoined->PreviousJoined));
    }

    CBlockManager m_pool{sizeof(CNode)};
    CArray<CAreaRun> m_above;
    CArray<CAreaRun> m_current;
    CNode* m_lastJoined = nullptr;
    bool m_hasRecordsOfJoined = false;
    int m_row = 0;
    int64_t m_areasBegun = 0;
};
