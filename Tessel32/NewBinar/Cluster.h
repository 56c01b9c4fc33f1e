#pragma once

#include "BinHistogram.h"
#include "FastArray.h"

enum class ClusterLabel : uint8_t { Unknown = 0, White = 1, Black = 2 };

// Whether a cluster is paper or ink is decided in passes, each of which keeps its own label.
enum class LabelPass {
    ByLevel = 0,           // from the cluster's bins alone
    AgreedByLevel = 1,     // and from its neighbours' labels of that pass
    ByThreshold = 2,       // from the strip's threshold
    AgreedByThreshold = 3, // and from its neighbours' labels of that pass
    Final = 4,
};

// A hill in the histogram of flat pairs: one level of paper or of ink. All its bounds are inclusive bins.
struct CCluster {
    int Left = 0; // of the core, the hill above a quarter of its height
    int Right = 0;
    int LeftFoot = 0; // the bottom of the valley beside the core
    int RightFoot = 0;
    int64_t Mass = 0; // of the core, like the mean and the peak
    int Mean = 0;
    int64_t PeakHeight = 0;
    std::array<ClusterLabel, static_cast<size_t>(LabelPass::Final) + 1> Labels{};

    int CoreWidth() const { return Right - Left; }
    ClusterLabel& Label(LabelPass pass) { return Labels[static_cast<size_t>(pass)]; }
    ClusterLabel Label(LabelPass pass) const { return Labels[static_cast<size_t>(pass)]; }
};

inline constexpr int MaxClusters = 4;

// From light to dark.
using CClusters = CFastArray<CCluster, MaxClusters>;

// The heaviest clusters of a block's smoothed histogram, without labels. A block with few flat pairs has none.
CClusters FindClusters(const CBinHistogram& flatPairs, int blockArea);
