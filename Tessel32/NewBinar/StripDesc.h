#pragma once

#include "BoundaryRanges.h"
#include "Cluster.h"

#include <optional>

// What is known of a strip, the block of one band in one block column.
struct CStripDesc {
    CBlockHistograms Histograms; // smoothed
    CClusters Clusters;
    CBoundaryRanges BoundaryRanges;
    std::optional<int> Threshold;

    // Whether a boundary range holds the cluster's mean and more than half of its core.
    bool IsCovered(const CCluster& cluster) const;

    // The cluster of this strip that continues one of another strip; null when there is none.
    const CCluster* FindMatch(const CCluster& other) const;

    // Null when there is none.
    const CCluster* LastWhiteCluster(LabelPass pass) const;
    const CCluster* FirstBlackCluster(LabelPass pass) const;

    void LabelByLevel();

    // Labels the clusters that lie on one side of the threshold, if the strip has one.
    void LabelByThreshold(LabelPass pass);

    // Starts the final labels: what the threshold says goes before what the levels say.
    void CombineLabels();

    // Whatever is lighter than paper is paper.
    void WhitenLighterClusters(LabelPass pass);
};
