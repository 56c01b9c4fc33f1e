#include "Cluster.h"

namespace {

// A cluster must rise above its surroundings by this part of all flat pairs.
constexpr int MinClusterShareDivisor = 40;

// Cores merge only when they are closer than this, in bins.
constexpr int MergingDistance = 3;

using CCandidates = CFastArray<CCluster, BinCount>;

// The two ends count as minima, and a level stretch counts once, at its start.
CFastArray<int, BinCount> FindMinima(const CBinHistogram& counts)
{
    CFastArray<int, BinCount> minima;
    minima.Add(0);
    bool followsMinimum = true;
    for (int bin = 1; bin < BinCount; ++bin) {
        const bool isMinimum = bin == LastBin || (counts[bin] <= counts[bin - 1] && counts[bin] <= counts[bin + 1]);
        if (isMinimum && !(followsMinimum && counts[bin] == counts[bin - 1]))
            minima.Add(bin);
        followsMinimum = isMinimum;
    }
    return minima;
}

// The first bin on the way from a valley to the peak that is more than a quarter of the way up.
int FindCoreBound(const CBinHistogram& counts, int valley, int peak)
{
    const int64_t level = counts[valley] + (counts[peak] - counts[valley]) / 4;
    const int step = valley < peak ? 1 : -1;
    int bin = valley;
    while (bin != peak && counts[bin] <= level)
        bin += step;
    return bin;
}

// The lowest bin on the way from a bound of the core to the valley; of equal ones, the nearest to the core.
int FindFoot(const CBinHistogram& counts, int bound, int valley)
{
    const int step = bound < valley ? 1 : -1;
    int foot = bound;
    for (int bin = bound; bin != valley + step; bin += step) {
        if (counts[bin] < counts[foot])
            foot = bin;
    }
    return foot;
}

void MeasureCore(const CBinHistogram& counts, CCluster& cluster)
{
    int64_t moment = 0;
    for (int bin = cluster.Left; bin <= cluster.Right; ++bin)
        moment += bin * counts[bin];

    cluster.PeakHeight = counts[FirstPeak(counts, cluster.Left, cluster.Right)];
    cluster.Mass = SumOfBins(counts, cluster.Left, cluster.Right);
    cluster.Mean = cluster.Mass == 0 ? (cluster.Left + cluster.Right) / 2
                                     : static_cast<int>((moment + cluster.Mass / 2) / cluster.Mass);
}

CCluster DescribeHill(const CBinHistogram& counts, int leftValley, int rightValley)
{
    const int peak = FirstPeak(counts, leftValley, rightValley);
    CCluster cluster;
    cluster.Left = FindCoreBound(counts, leftValley, peak);
    cluster.Right = FindCoreBound(counts, rightValley, peak);
    cluster.LeftFoot = FindFoot(counts, cluster.Left, leftValley);
    cluster.RightFoot = FindFoot(counts, cluster.Right, rightValley);
    MeasureCore(counts, cluster);
    return cluster;
}

// Two hills are one when the dip between them is less than a third of their common height.
bool AreOneHill(const CBinHistogram& counts, const CCluster& lighter, const CCluster& darker)
{
    const int64_t lowerPeak = std::min(lighter.PeakHeight, darker.PeakHeight);
    const int64_t height = lowerPeak - std::max(counts[lighter.Left], counts[darker.Right]);
    const int64_t dip = lowerPeak - counts[lighter.Right];
    return darker.Left - lighter.Right < MergingDistance && height / 3 > dip;
}

void MergeCloseHills(const CBinHistogram& counts, CCandidates& clusters)
{
    for (int i = clusters.Size() - 1; i > 0; --i) {
        CCluster& lighter = clusters[i - 1];
        if (AreOneHill(counts, lighter, clusters[i])) {
            lighter.Right = clusters[i].Right;
            lighter.RightFoot = clusters[i].RightFoot;
            MeasureCore(counts, lighter);
            clusters.RemoveAt(i);
        }
    }
}

// The mass above the level of the bins beside the core.
int64_t Prominence(const CBinHistogram& counts, const CCluster& cluster)
{
    const int before = std::max(cluster.Left - 1, 0);
    const int after = std::min(cluster.Right + 1, LastBin);
    return cluster.Mass - (after - before + 1) * std::min(counts[before], counts[after]);
}

CClusters KeepHeaviest(CCandidates& candidates)
{
    while (candidates.Size() > MaxClusters) {
        const CCluster* const lightest = std::ranges::min_element(candidates, {}, &CCluster::Mass);
        candidates.RemoveAt(static_cast<int>(lightest - candidates.begin()));
    }
    CClusters clusters;
    for (const CCluster& cluster : candidates)
        clusters.Add(cluster);
    return clusters;
}

} // namespace

CClusters FindClusters(const CBinHistogram& flatPairs, int blockArea)
{
    // The histogram must hold a tenth of the block's area.
    const int64_t minProminence = SumOfBins(flatPairs, 0, LastBin) / MinClusterShareDivisor;
    if (minProminence < blockArea / 10 / MinClusterShareDivisor)
        return {};

    const auto minima = FindMinima(flatPairs);
    CCandidates candidates;
    for (int i = 1; i < minima.Size(); ++i)
        candidates.Add(DescribeHill(flatPairs, minima[i - 1], minima[i]));
    MergeCloseHills(flatPairs, candidates);

    for (int i = candidates.Size() - 1; i >= 0; --i) {
        if (candidates[i].CoreWidth() == 0 || Prominence(flatPairs, candidates[i]) < minProminence)
            candidates.RemoveAt(i);
    }
    return KeepHeaviest(candidates);
}
