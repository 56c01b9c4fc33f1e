#include "BoundaryRanges.h"

namespace {

// Ranges with a smaller gap between them are one, in bins.
constexpr int MinRangeGap = 5;

constexpr int MaxQuietEulerSum = 200;

// A threshold that makes many specks is in the grain with a shorter boundary already.
bool IsInGrain(const CBlockHistograms& histograms, int threshold, int blockSide)
{
    const bool hasSpecks = histograms.EulerSums[threshold] > MaxQuietEulerSum;
    const int maxLength = hasSpecks ? blockSide * 1000 / 77 : blockSide * 2500 / 77;
    return histograms.Boundaries[threshold] > maxLength;
}

} // namespace

CBoundaryRanges FindBoundaryRanges(const CBlockHistograms& histograms, int blockSide)
{
    CBoundaryRanges ranges;
    for (int threshold = 0; threshold <= BinCount; ++threshold) {
        if (!IsInGrain(histograms, threshold, blockSide))
            continue;
        if (!ranges.IsEmpty() && threshold - ranges.Last().End < MinRangeGap)
            ranges.Last().End = threshold + 1;
        else
            ranges.Add({threshold, threshold + 1});
    }

    for (int i = ranges.Size() - 1; i >= 0; --i) {
        if (ranges[i].Length() == 1)
            ranges.RemoveAt(i);
    }
    while (ranges.Size() > MaxBoundaryRanges) {
        const CIntPair* const shortest = std::ranges::min_element(ranges, {}, &CIntPair::Length);
        ranges.RemoveAt(static_cast<int>(shortest - ranges.begin()));
    }
    return ranges;
}
