#pragma once

// The binarization looks at grey in bins of 4 levels. A threshold is a bin too: the first that is black.

#include "Common.h"

#include <array>
#include <numeric>

inline constexpr int GreyLevelsPerBin = 4;
inline constexpr int BinCount = 64;
inline constexpr int LastBin = BinCount - 1;

using CBinHistogram = std::array<int64_t, BinCount>;

// Has an entry for every threshold, up to the one that leaves all white.
using CThresholdHistogram = std::array<int64_t, BinCount + 1>;

// Filters the inner entries by (1, 2, 1), and then gives every entry the mean of those within 2 bins of it.
void Smooth(std::span<int64_t> histogram);

// The same, after which the first and the last entry become 0.
void SmoothAndClearEnds(std::span<int64_t> histogram);

// The bounds of these are inclusive.

inline int64_t SumOfBins(std::span<const int64_t> histogram, int first, int last)
{
    return std::accumulate(histogram.begin() + first, histogram.begin() + last + 1, int64_t{0});
}

inline int FirstPeak(std::span<const int64_t> histogram, int first, int last)
{
    const auto peak = std::max_element(histogram.begin() + first, histogram.begin() + last + 1);
    return static_cast<int>(peak - histogram.begin());
}

inline bool IsAllZero(std::span<const int64_t> histogram)
{
    return std::ranges::all_of(histogram, [](int64_t count) { return count == 0; });
}
