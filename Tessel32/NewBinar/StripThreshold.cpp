/*
 * Finds the threshold of a strip, or nothing when the evidence is too weak. ProposeThreshold takes
 * the best of the quality profile between paper and ink, FitToSingleCluster may move it towards a
 * lone cluster, and ThresholdFromProposal moves it off grain or drops it. ThresholdFromLabels
 * serves the strips that are left without one, from final labels that their neighbours have helped
 * to set. A threshold is the first black bin throughout, which explains the steps of one beside
 * the feet and cores.
 */
#include "StripThreshold.h"

#include "Arithmetic.h"
#include "QualityProfile.h"

namespace {

constexpr int MinProposalQuality = ProfileUnit / 8;

// Fitting is for a strip whose cluster has more than this many times the pixels beyond the proposal.
constexpr int FittingPixelRatio = 8;

// Fitting stops when the pixels beyond the threshold, or the boundary, have grown to this.
constexpr int FittedPixelsPercent = 140;
constexpr int FittedBoundaryPercent = 150;

// Rounds up, so that even a single pixel leaves room to grow: 140 percent of 1 is 2. Of 0 it is 0,
// which stops the fitting at once.
int64_t Percent(int64_t value, int percent)
{
    return CeilDiv(value * percent, 100);
}

// Null when there is none.
template<class Range, class Predicate>
auto FindFirst(const Range& range, Predicate isWanted)
{
    // Works only for ranges whose iterators are plain pointers.
    const auto found = std::ranges::find_if(range, isWanted);
    return found != range.end() ? found : nullptr;
}

// A proposal on the slope of a cluster that is grain goes down to its foot.
std::optional<int> AvoidClusters(const CStripDesc& strip, int proposal)
{
    // The bin after the right foot still counts as the hill's, being the threshold that leaves all
    // of it white. Where two hills meet, the lighter one is taken.
    const CCluster* const hill = FindFirst(strip.Clusters, [&](const CCluster& cluster) {
        return cluster.LeftFoot <= proposal && proposal <= cluster.RightFoot + 1;
    });
    if (hill == nullptr)
        return proposal;
    if (hill->Left <= proposal && proposal <= hill->Right)
        return std::nullopt;
    if (!strip.IsCovered(*hill))
        return proposal;
    // With no second level to separate, a threshold beside the grain would say nothing.
    if (strip.Clusters.Size() == 1)
        return std::nullopt;
    // With feet at 10 and 25 and a core from 14 to 20, a proposal of 12 goes to 10 and one of 22
    // to 25, while 26 stays.
    return proposal < hill->Left ? hill->LeftFoot : std::max(proposal, hill->RightFoot);
}

// A proposal within a boundary range goes to its dark end, or to the edge of the cluster that lies there.
std::optional<int> AvoidBoundaryRanges(const CStripDesc& strip, int proposal)
{
    const CIntPair* const grain =
        FindFirst(strip.BoundaryRanges, [&](const CIntPair& range) { return range.Contains(proposal); });
    if (grain == nullptr)
        return proposal;

    const int end = grain->End;
    int passed = proposal;
    // Clusters whose cores end within the range are passed over; the first that reaches its end
    // decides. Take feet at 18 and 34, a core from 22 to 30 and a mean of 26: a range ending at 16
    // gives 16, one ending at 20 gives 22, one ending at 24 gives nothing, and one ending at 28
    // gives 34.
    for (const CCluster& cluster : strip.Clusters) {
        if (cluster.Left <= passed)
            continue;
        if (cluster.Right < end) {
            passed = cluster.Right;
            continue;
        }
        if (end < cluster.LeftFoot)
            break;
        if (end < cluster.Left)
            return cluster.Left;
        return end > cluster.Mean ? std::optional(cluster.RightFoot) : std::nullopt;
    }
    return std::min(end, LastBin);
}

int ThresholdAfter(const CCluster& cluster)
{
    // Leaves the whole cluster white, foot included, unless the foot is the last bin, which then
    // stays black.
    return std::min(cluster.RightFoot + 1, LastBin);
}

// Splits the clusters before the given one, at the foot of the heavier side.
int SplitBefore(const CClusters& clusters, const CCluster* firstBlack)
{
    int64_t whiteSurplus = 0;
    for (const CCluster& cluster : clusters)
        whiteSurplus += &cluster < firstBlack ? cluster.Mass : -cluster.Mass;
    return whiteSurplus > 0 ? ThresholdAfter(*std::prev(firstBlack)) : firstBlack->LeftFoot;
}

} // namespace

std::optional<int> ProposeThreshold(const CStripDesc& strip, int blockSide)
{
    if (IsAllZero(strip.Histograms.ContrastSums))
        return std::nullopt;

    // The search runs from the darkest paper to the lightest ink, as agreed by level, so those
    // labels must have been propagated. Where a cluster is grain, its slope is left out as well.
    int first = 0;
    if (const CCluster* const paper = strip.LastWhiteCluster(LabelPass::AgreedByLevel))
        first = strip.IsCovered(*paper) ? paper->RightFoot : paper->Right;
    int last = LastBin;
    if (const CCluster* const ink = strip.FirstBlackCluster(LabelPass::AgreedByLevel))
        last = strip.IsCovered(*ink) ? ink->LeftFoot : ink->Left;
    // The labels contradict each other when paper lies beyond ink.
    if (first > last)
        return std::nullopt;

    const CBinHistogram quality = BuildQualityProfile(strip.Histograms, blockSide);
    const int plateauStart = FirstPeak(quality, first, last);
    if (quality[plateauStart] < MinProposalQuality)
        return std::nullopt;
    int plateauEnd = plateauStart;
    while (plateauEnd < last && quality[plateauEnd + 1] == quality[plateauStart])
        ++plateauEnd;
    // Equally good thresholds give their middle: 20 to 25 gives 22.
    return (plateauStart + plateauEnd) / 2;
}

int FitToSingleCluster(const CStripDesc& strip, int proposal)
{
    if (strip.Clusters.Size() != 1)
        return proposal;
    const CCluster& cluster = strip.Clusters[0];
    if (cluster.Left <= proposal && proposal <= cluster.Right)
        return proposal;

    const CBlockHistograms& histograms = strip.Histograms;
    const bool movesUp = proposal < cluster.Left;
    const int64_t whitePixels = SumOfBins(histograms.Pixels, 0, proposal - 1);
    const int64_t blackPixels = SumOfBins(histograms.Pixels, proposal, LastBin);
    int64_t pixelsBeyond = movesUp ? whitePixels : blackPixels;
    // With 100 pixels beyond the proposal, the side of the cluster must hold more than 800.
    if (FittingPixelRatio * pixelsBeyond >= (movesUp ? blackPixels : whitePixels))
        return proposal;

    const int64_t pixelLimit = Percent(pixelsBeyond, FittedPixelsPercent);
    const int64_t boundaryLimit = Percent(histograms.Boundaries[proposal], FittedBoundaryPercent);
    const int nearest = movesUp ? cluster.Left - 1 : cluster.Right + 1;
    int threshold = proposal;
    // The proposal lies on the near side of the last allowed bin, so single steps cannot miss it.
    // The limits are tested before a step, and the last step may exceed them.
    while (threshold != nearest && pixelsBeyond < pixelLimit && histograms.Boundaries[threshold] < boundaryLimit) {
        // Going up from 10 turns bin 10 white, while going down from 10 turns bin 9 black.
        pixelsBeyond += histograms.Pixels[movesUp ? threshold : threshold - 1];
        threshold += movesUp ? 1 : -1;
    }
    return threshold;
}

std::optional<int> ThresholdFromProposal(const CStripDesc& strip, int proposal)
{
    // Clusters come first, as leaving a slope may lead into a boundary range.
    const std::optional<int> threshold = AvoidClusters(strip, proposal);
    return threshold ? AvoidBoundaryRanges(strip, *threshold) : std::nullopt;
}

std::optional<int> ThresholdFromLabels(const CStripDesc& strip, LabelEvidence evidence)
{
    const CClusters& clusters = strip.Clusters;
    const CCluster* const paper = strip.LastWhiteCluster(LabelPass::Final);
    const CCluster* const ink = strip.FirstBlackCluster(LabelPass::Final);
    // An unknown cluster between paper and ink leaves it open on which side to cut.
    if (paper != nullptr && ink == paper + 1)
        return SplitBefore(clusters, ink);

    // A strip with labels of one colour gets a threshold beyond all its clusters, but only on
    // loose evidence, after the final labels have spread.
    if (evidence == LabelEvidence::Loose) {
        if (paper != nullptr && paper == &clusters.Last())
            return ThresholdAfter(*paper);
        if (ink == clusters.begin())
            return ink->LeftFoot;
    }

    // Two levels without grain are taken for paper and ink even though no label says so.
    const bool isUnlabelledPair = clusters.Size() == 2 && paper == nullptr && ink == nullptr;
    if (isUnlabelledPair && !strip.IsCovered(clusters[0]) && !strip.IsCovered(clusters[1]))
        return SplitBefore(clusters, &clusters[1]);
    return std::nullopt;
}
