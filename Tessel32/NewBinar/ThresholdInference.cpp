#include "BandWindow.h"

namespace {

// For a strip of which nothing is known: only what is very dark is ink.
constexpr int FallbackThreshold = 47;

// The thresholds on both sides of a strip are averaged when they differ by less than this, in bins.
constexpr int SimilarThresholdsLimit = 8;

constexpr int SimilarPeaksRatio = 3;

// A cluster with less than this part of its strip's mass needs no counterpart.
constexpr int MinorMassDivisor = 16;

bool HaveSimilarPeaks(const CCluster& first, const CCluster& second)
{
    return first.PeakHeight < SimilarPeaksRatio * second.PeakHeight
           && second.PeakHeight < SimilarPeaksRatio * first.PeakHeight;
}

bool HasThreshold(const CStripDesc* strip)
{
    return strip != nullptr && strip->Threshold.has_value();
}

// Whether the neighbour has a threshold, and shows the strip's levels in about the same amounts.
bool IsCompatible(const CStripDesc* neighbour, const CStripDesc& strip)
{
    if (!HasThreshold(neighbour))
        return false;

    int64_t totalMass = 0;
    for (const CCluster& cluster : strip.Clusters)
        totalMass += cluster.Mass;

    const auto isShared = [&](const CCluster& cluster) {
        const CCluster* const match = neighbour->FindMatch(cluster);
        return (match != nullptr && HaveSimilarPeaks(cluster, *match)) || MinorMassDivisor * cluster.Mass < totalMass;
    };
    const auto isContradicted = [&](const CCluster& cluster) {
        const CCluster* const match = strip.FindMatch(cluster);
        return match != nullptr && !HaveSimilarPeaks(cluster, *match);
    };
    return std::ranges::all_of(strip.Clusters, isShared) && std::ranges::none_of(neighbour->Clusters, isContradicted);
}

// Whether the neighbour has a threshold, and shows the strip's levels with the same labels, in any amounts.
bool HasSameClusters(const CStripDesc* neighbour, const CStripDesc& strip)
{
    const auto areSame = [](const CCluster& own, const CCluster& other) {
        const ClusterLabel label = own.Label(LabelPass::Final);
        return label != ClusterLabel::Unknown && label == other.Label(LabelPass::Final)
               && 2 * std::abs(own.Mean - other.Mean) <= own.CoreWidth();
    };
    return HasThreshold(neighbour) && std::ranges::equal(strip.Clusters, neighbour->Clusters, areSame);
}

int MeanThreshold(const CStripDesc& first, const CStripDesc& second)
{
    return (*first.Threshold + *second.Threshold) / 2;
}

// The band below has no thresholds yet, so it has no say.
int InferThreshold(const CBandWindow& window, int column, bool isLeftInferred)
{
    const CStripDesc& strip = window.Middle.Strips()[column];
    const CStripDesc* const left = window.Middle.FindStrip(column - 1);
    const CStripDesc* const right = window.Middle.FindStrip(column + 1);
    const CStripDesc* const above = window.Oldest.FindStrip(column);
    const CStripDesc* const aboveLeft = window.Oldest.FindStrip(column - 1);
    const CStripDesc* const aboveRight = window.Oldest.FindStrip(column + 1);

    const bool isLeftCompatible = IsCompatible(left, strip);
    if (isLeftCompatible && IsCompatible(right, strip)
        && std::abs(*left->Threshold - *right->Threshold) < SimilarThresholdsLimit)
        return MeanThreshold(*left, *right);
    if ((isLeftCompatible && !isLeftInferred) || HasSameClusters(left, strip))
        return *left->Threshold;

    for (const CStripDesc* neighbour : {above, aboveLeft, aboveRight}) {
        if (!strip.Clusters.IsEmpty() && IsCompatible(neighbour, strip))
            return *neighbour->Threshold;
    }
    if (isLeftCompatible)
        return *left->Threshold;

    if (above == nullptr)
        return FallbackThreshold;
    const CStripDesc* const aboveBeside = aboveLeft != nullptr ? aboveLeft : aboveRight;
    return aboveBeside != nullptr ? MeanThreshold(*above, *aboveBeside) : *above->Threshold;
}

} // namespace

void InferMissingThresholds(const CBandWindow& window)
{
    const std::span<CStripDesc> strips = window.Middle.Strips();
    bool isLeftInferred = false;
    for (int column = 0; column < std::ssize(strips); ++column) {
        const bool isMissing = !strips[column].Threshold;
        if (isMissing)
            strips[column].Threshold = InferThreshold(window, column, isLeftInferred);
        isLeftInferred = isMissing;
    }
}
