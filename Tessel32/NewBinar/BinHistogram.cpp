/*
 * Smooths histograms in place, going through running sums so that each box mean costs one
 * subtraction.
 */
#include "BinHistogram.h"

namespace {

constexpr int BoxRadius = 2;
constexpr int BoxSize = 2 * BoxRadius + 1;

} // namespace

void Smooth(std::span<int64_t> histogram)
{
    const int size = static_cast<int>(histogram.size());

    // Entry i is the sum of the filtered entries before i.
    std::array<int64_t, BinCount + 2> sums;
    sums[0] = 0;
    sums[1] = histogram.front();
    for (int i = 1; i < size - 1; ++i)
        sums[i + 1] = sums[i] + (histogram[i - 1] + 2 * histogram[i] + histogram[i + 1]) / 4;
    sums[size] = sums[size - 1] + histogram.back();

    // Overwriting is harmless here, as the sums already hold all that is still needed.
    for (int i = BoxRadius; i < size - BoxRadius; ++i)
        histogram[i] = (sums[i + BoxRadius + 1] - sums[i - BoxRadius]) / BoxSize;
    // Near the ends the box is cut off: entry 1 becomes the mean of entries 0 to 3, a sum divided
    // by 4.
    for (int i = 0; i < BoxRadius; ++i) {
        const int clippedSize = i + BoxRadius + 1;
        histogram[i] = sums[clippedSize] / clippedSize;
        histogram[size - 1 - i] = (sums[size] - sums[size - clippedSize]) / clippedSize;
    }
}

void SmoothAndClearEnds(std::span<int64_t> histogram)
{
    Smooth(histogram);
    histogram.front() = 0;
    histogram.back() = 0;
}
