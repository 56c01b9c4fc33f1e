// A good threshold cuts along sharp edges and makes little noise. Its quality is the product of the two:
//   - contrast, both as the sum over the boundary and as the mean along it. The sum alone would favour a long boundary
//     through the paper's grain, and the mean alone a short one around the darkest spot;
//   - the absence of noise: few specks, a boundary no longer than that of print, and a share of ink usual for print.

#include "QualityProfile.h"

#include "Arithmetic.h"

namespace {

constexpr int64_t SevenEighths = ProfileUnit * 7 / 8;

// Euler sums from which specks begin to count, count more gently, and rule a threshold out.
constexpr int64_t FewSpecks = 100;
constexpr int64_t SomeSpecks = 150;
constexpr int64_t ManySpecks = 400;

// Boundary lengths, in pairs of pixels.
struct CBoundaryLimits {
    int64_t Negligible; // up to here a mean contrast says nothing
    int64_t Long;
    int64_t Excessive;

    explicit CBoundaryLimits(int blockSide)
        : Negligible(CeilDiv(blockSide * 3000, 77 * 60))
        , Long(CeilDiv(blockSide * 3000 * 2, 77 * 5))
        , Excessive(CeilDiv(blockSide * 3000, 77))
    {
    }

    bool AreAlike(int64_t first, int64_t second) const
    {
        const auto [shorter, longer] = std::minmax(first, second);
        return longer < Long || shorter > Excessive || (shorter > Long && longer <= Excessive);
    }
};

// The shares of the two measures of contrast.
struct CContrastWeights {
    int64_t Sum;
    int64_t Mean;
};

// Drops the slopes that rise towards either end, where only a few extreme pixels are cut off.
void KeepInnerHills(CThresholdHistogram& profile)
{
    int first = 0;
    while (first < BinCount && profile[first] == 0)
        ++first;
    while (first < BinCount && profile[first] >= profile[first + 1])
        ++first;

    int last = BinCount;
    while (last > 0 && profile[last] == 0)
        --last;
    while (last > 0 && profile[last] >= profile[last - 1])
        --last;

    if (first >= last)
        return profile.fill(0);
    std::fill(profile.begin(), profile.begin() + first, 0);
    std::fill(profile.begin() + last + 1, profile.end(), 0);
}

// The mean bin difference along the boundary of each threshold.
CThresholdHistogram BuildContrastProfile(const CBlockHistograms& histograms, const CBoundaryLimits& limits)
{
    const CThresholdHistogram& boundaries = histograms.Boundaries;
    int first = 0;
    while (first <= BinCount && boundaries[first] <= limits.Negligible)
        ++first;
    int last = BinCount;
    while (last > first && boundaries[last] <= limits.Negligible)
        --last;

    CThresholdHistogram profile{};
    for (int threshold = first; threshold <= last; ++threshold) {
        if (boundaries[threshold] > 0)
            profile[threshold] = histograms.ContrastSums[threshold] * ProfileUnit / boundaries[threshold];
    }
    KeepInnerHills(profile);
    SmoothAndClearEnds(profile);
    return profile;
}

// From the lengths of the boundaries at which the two measures peak.
CContrastWeights WeighContrasts(int64_t atSumPeak, int64_t atMeanPeak, const CBoundaryLimits& limits)
{
    if (atSumPeak == 0 && atMeanPeak == 0)
        return {1, 0};
    if (limits.AreAlike(atSumPeak, atMeanPeak))
        return {2 * atSumPeak, atMeanPeak};
    if (atSumPeak >= atMeanPeak)
        return {atSumPeak, 4 * atMeanPeak};
    return {4 * atSumPeak, atMeanPeak};
}

// The value as a share of its peak, times weight / totalWeight. The blocks of the finest scans need more than 64 bits;
// the others divide in 64, which costs much less. None of the four is negative.
int64_t WeightedShare(int64_t value, int64_t peak, int64_t weight, int64_t totalWeight)
{
    if (value == 0)
        return 0;
    const int128 numerator = int128{ProfileUnit * weight} * value;
    const int128 denominator = int128{totalWeight} * peak;
    if (numerator <= INT64_MAX && denominator <= INT64_MAX)
        return static_cast<int64_t>(numerator) / static_cast<int64_t>(denominator);
    return static_cast<int64_t>(numerator / denominator);
}

// Print has between an eighth and two fifths as much of one colour as of the other.
int64_t BalanceFactor(int64_t whitePixels, int64_t blackPixels)
{
    const auto [fewer, more] = std::minmax(whitePixels, blackPixels);
    return 8 * fewer > more && 5 * fewer < 2 * more ? ProfileUnit : SevenEighths;
}

int64_t EulerFactor(int64_t eulerSum)
{
    if (eulerSum < FewSpecks)
        return ProfileUnit;
    if (eulerSum < SomeSpecks)
        return ProfileUnit - (eulerSum - FewSpecks) * ProfileUnit / ManySpecks;
    if (eulerSum < ManySpecks)
        return (ManySpecks - eulerSum) * SevenEighths / (ManySpecks - SomeSpecks);
    return 0;
}

// Falls to seven eighths at a long boundary, and from there to 0 at an excessive one.
int64_t BoundaryFactor(int64_t length, const CBoundaryLimits& limits)
{
    if (length < limits.Long)
        return ProfileUnit - ProfileUnit * (length / 8) / limits.Long;
    if (length > limits.Excessive)
        return 0;
    const int64_t margin = SevenEighths * (limits.Excessive - length) / ProfileUnit;
    return ProfileUnit * margin / (limits.Excessive - limits.Long);
}

CBinHistogram BuildContrastTerm(const CBlockHistograms& histograms, const CBoundaryLimits& limits)
{
    const CThresholdHistogram& sums = histograms.ContrastSums;
    const CThresholdHistogram means = BuildContrastProfile(histograms, limits);
    const int sumPeak = FirstPeak(sums, 0, BinCount);
    const int meanPeak = FirstPeak(means, 0, BinCount);
    const auto weights = WeighContrasts(histograms.Boundaries[sumPeak], histograms.Boundaries[meanPeak], limits);
    const int64_t totalWeight = weights.Sum + weights.Mean;

    CBinHistogram term;
    for (int threshold = 0; threshold < BinCount; ++threshold) {
        term[threshold] = WeightedShare(sums[threshold], sums[sumPeak], weights.Sum, totalWeight)
                          + WeightedShare(means[threshold], means[meanPeak], weights.Mean, totalWeight);
    }
    return term;
}

void ApplyNoiseTerm(const CBlockHistograms& histograms, const CBoundaryLimits& limits, CBinHistogram& quality)
{
    const int64_t pixels = SumOfBins(histograms.Pixels, 0, LastBin);
    int64_t whitePixels = 0;
    for (int threshold = 0; threshold < BinCount; ++threshold) {
        int64_t term = BoundaryFactor(histograms.Boundaries[threshold], limits);
        term = term * EulerFactor(histograms.EulerSums[threshold]) / ProfileUnit;
        term = term * BalanceFactor(whitePixels, pixels - whitePixels) / ProfileUnit;
        quality[threshold] = CeilDiv(quality[threshold] * term, ProfileUnit);
        whitePixels += histograms.Pixels[threshold];
    }
}

} // namespace

CBinHistogram BuildQualityProfile(const CBlockHistograms& histograms, int blockSide)
{
    CBinHistogram quality;
    if (IsAllZero(histograms.Boundaries)) {
        quality.fill(ProfileUnit);
    } else {
        const CBoundaryLimits limits(blockSide);
        quality = BuildContrastTerm(histograms, limits);
        ApplyNoiseTerm(histograms, limits, quality);
    }
    SmoothAndClearEnds(quality);
    return quality;
}
