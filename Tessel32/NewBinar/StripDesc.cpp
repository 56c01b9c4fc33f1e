/*
 * Answers questions about the clusters of one strip and sets their labels. It relies on the
 * clusters running from light to dark, and on a threshold being the first bin that is black. Each
 * label belongs to a pass, so a method changes only the labels of the pass it works on.
 */
#include "StripDesc.h"

namespace {

// A cluster with a lighter mean is paper, whatever else the strip holds.
constexpr int PaperBinLimit = 12;

} // namespace

bool CStripDesc::IsCovered(const CCluster& cluster) const
{
    return std::ranges::any_of(BoundaryRanges, [&](const CIntPair& range) {
        // A core from 10 to 20 and a range from 14 to 30 overlap by 6, which is more than half of
        // the width of 10.
        const int overlap = std::min(cluster.Right, range.End) - std::max(cluster.Left, range.Start);
        return range.Contains(cluster.Mean) && 2 * overlap > cluster.CoreWidth();
    });
}

const CCluster* CStripDesc::FindMatch(const CCluster& other) const
{
    const auto distance = [&](const CCluster& cluster) { return std::abs(cluster.Mean - other.Mean); };
    const CCluster* const nearest = std::ranges::min_element(Clusters, {}, distance);
    // The limit comes from the other cluster's core, so a match need not hold in both directions.
    // For a core from 10 to 20 the means may differ by 4 but not by 5.
    return nearest != Clusters.end() && 2 * distance(*nearest) < other.CoreWidth() ? nearest : nullptr;
}

const CCluster* CStripDesc::LastWhiteCluster(LabelPass pass) const
{
    const CCluster* last = nullptr;
    for (const CCluster& cluster : Clusters) {
        if (cluster.Label(pass) == ClusterLabel::White)
            last = &cluster;
    }
    return last;
}

const CCluster* CStripDesc::FirstBlackCluster(LabelPass pass) const
{
    for (const CCluster& cluster : Clusters) {
        if (cluster.Label(pass) == ClusterLabel::Black)
            return &cluster;
    }
    return nullptr;
}

void CStripDesc::LabelByLevel()
{
    for (CCluster& cluster : Clusters) {
        if (cluster.Right == LastBin)
            cluster.Label(LabelPass::ByLevel) = ClusterLabel::Black;
        else if (cluster.Mean < PaperBinLimit)
            cluster.Label(LabelPass::ByLevel) = ClusterLabel::White;
    }
    // The lightest of several levels is taken for paper, however dark it is. A lone cluster
    // between the two limits stays unknown.
    if (Clusters.Size() > 1)
        Clusters[0].Label(LabelPass::ByLevel) = ClusterLabel::White;
}

void CStripDesc::LabelByThreshold(LabelPass pass)
{
    if (!Threshold)
        return;
    // With a core from 20 to 30, a threshold of 20 makes the cluster black and one of 31 makes it
    // white. One of 25 cuts the core, and the label stays as it was.
    for (CCluster& cluster : Clusters) {
        if (*Threshold <= cluster.Left)
            cluster.Label(pass) = ClusterLabel::Black;
        else if (*Threshold > cluster.Right)
            cluster.Label(pass) = ClusterLabel::White;
    }
}

void CStripDesc::CombineLabels()
{
    for (CCluster& cluster : Clusters) {
        const ClusterLabel byThreshold = cluster.Label(LabelPass::AgreedByThreshold);
        cluster.Label(LabelPass::Final) =
            byThreshold != ClusterLabel::Unknown ? byThreshold : cluster.Label(LabelPass::AgreedByLevel);
    }
}

void CStripDesc::WhitenLighterClusters(LabelPass pass)
{
    // This overrides black labels too: black, unknown, white becomes white throughout.
    if (const CCluster* const lastWhite = LastWhiteCluster(pass)) {
        for (CCluster* cluster = Clusters.begin(); cluster != lastWhite; ++cluster)
            cluster->Label(pass) = ClusterLabel::White;
    }
}
