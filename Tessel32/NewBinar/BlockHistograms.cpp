// This is where the binarization spends its time, so a cell costs only three increments: one for each of its two pairs
// in tables of bin against bin, and one for its lightest bin. All five histograms follow exactly from those counts.
//
// For the Euler sums that rests on Euler's formula. At any threshold, the black pixels less the black pairs plus the
// black cells are the 4-connected areas less their holes, and a pair or a cell is black as long as its lightest pixel
// is. The sums are defined by cells, which share their pixels and pairs evenly, so a correction along the four sides of
// the block completes them.
//
// The histograms over thresholds are first gathered as steps, the differences from each entry to the one before it.

#include "BlockHistograms.h"

#include "Vectorized.h"

namespace {

constexpr int MaxFlatDifference = 4; // in bins
constexpr int EulerScale = 4;

// A larger block is counted in slices of lines, which keeps the working memory small and its counts within 16 bits.
constexpr int SlicePixels = 32768;

// Neighbouring cells mostly have the same lightest bin. Counting them in turns into several histograms spares each
// increment the wait for the one before it.
constexpr int CellLanes = 4;
using CCellCounts = std::array<std::array<int32_t, BinCount>, CellLanes>;

VECTORIZED void GreyToBins(const CGreyBlock& block, uint8_t* __restrict bins)
{
    for (int y = 0; y < block.Height; ++y) {
        const uint8_t* const grey = block.Pixels + y * block.Stride;
        uint8_t* const line = bins + y * block.Width;
        for (int x = 0; x < block.Width; ++x)
            line[x] = grey[x] / GreyLevelsPerBin;
    }
}

// Runs through the lines as if they were one; what it writes for the first pixel of a line means nothing.
VECTORIZED void DescribeCells(std::span<const uint8_t> bins, size_t width, uint16_t* __restrict leftPairs,
                              uint16_t* __restrict upperPairs, uint8_t* __restrict cellMinima)
{
    for (size_t i = width + 1; i < bins.size(); ++i) {
        const uint8_t own = bins[i];
        const uint8_t left = bins[i - 1];
        const uint8_t upper = bins[i - width];
        const uint8_t upperLeft = bins[i - width - 1];
        leftPairs[i] = static_cast<uint16_t>(own * BinCount + left);
        upperPairs[i] = static_cast<uint16_t>(own * BinCount + upper);
        cellMinima[i] = std::min(std::min(own, left), std::min(upper, upperLeft));
    }
}

void CountCells(const uint16_t* leftPairs, const uint16_t* upperPairs, const uint8_t* cellMinima, size_t cellCount,
                CPairCounts& pairCounts, CCellCounts& cellCounts)
{
    const auto countCell = [&](size_t cell, size_t lane) {
        ++pairCounts.Left[leftPairs[cell]];
        ++pairCounts.Upper[upperPairs[cell]];
        ++cellCounts[lane][cellMinima[cell]];
    };
    size_t cell = 0;
    for (; cell + CellLanes <= cellCount; cell += CellLanes) {
        for (size_t lane = 0; lane < CellLanes; ++lane)
            countCell(cell + lane, lane);
    }
    for (; cell < cellCount; ++cell)
        countCell(cell, 0);
}

// The tables of pairs, summed for each bin.
struct CPairSums {
    using CCounts = std::array<int32_t, BinCount>;

    CCounts AsOwn{};       // the pairs whose lower right pixel has the bin
    CCounts AsNeighbour{}; // whose other pixel has it
    CCounts AsLighter{};   // whose lighter pixel has it
    CCounts Flat{};        // the flat ones among the first two
    CCounts Contrast{};    // how much darker the partners of the bin's pixels are
};

// Leaves the tables empty.
//
// A row holds the pairs of one own bin, so it gives their own side at once. Their other side is summed down the
// columns as the rows pass; where it matters how a row's bin compares with a column's, the sum is read in passing:
// before row b, column b holds the pairs whose own pixel is lighter than their other one.
VECTORIZED CPairSums DrainPairCounts(CPairCounts& pairCounts)
{
    using CCounts = CPairSums::CCounts;
    CPairSums sums;
    CCounts& columns = sums.AsNeighbour; // over the rows passed
    CCounts columnMoments{};             // the same, each row weighted with its bin
    CCounts lighterOwn;                  // of each column, the pairs whose own pixel is lighter
    for (int own = 0; own < BinCount; ++own) {
        lighterOwn[own] = columns[own];
        // Column b has its flat pairs in rows b - 4 to b + 4: its sum before row b + 5, less that before row b - 4.
        if (own + MaxFlatDifference <= LastBin)
            sums.Flat[own + MaxFlatDifference] -= columns[own + MaxFlatDifference];
        if (own > MaxFlatDifference)
            sums.Flat[own - MaxFlatDifference - 1] += columns[own - MaxFlatDifference - 1];

        const uint16_t* const left = &pairCounts.Left[own * BinCount];
        const uint16_t* const upper = &pairCounts.Upper[own * BinCount];
        CCounts counts;
        for (int neighbour = 0; neighbour < BinCount; ++neighbour)
            counts[neighbour] = left[neighbour] + upper[neighbour];
        sums.AsOwn[own] = std::accumulate(counts.begin(), counts.end(), 0);
        if (sums.AsOwn[own] == 0)
            continue;

        int32_t darkerNeighbours = 0;
        int32_t moment = 0;
        for (int neighbour = 0; neighbour < BinCount; ++neighbour) {
            const int32_t count = counts[neighbour];
            columns[neighbour] += count;
            columnMoments[neighbour] += own * count;
            moment += neighbour * count;
            darkerNeighbours += neighbour > own ? count : 0;
        }
        int32_t flat = 0;
        for (int neighbour = std::max(own - MaxFlatDifference, 0);
             neighbour <= std::min(own + MaxFlatDifference, LastBin); ++neighbour)
            flat += counts[neighbour];
        sums.AsLighter[own] += darkerNeighbours;
        sums.Flat[own] += flat;
        sums.Contrast[own] += moment - own * sums.AsOwn[own];
    }
    for (int bin = 0; bin < BinCount; ++bin) {
        sums.AsLighter[bin] += columns[bin] - lighterOwn[bin];
        if (bin + MaxFlatDifference >= LastBin) // its flat rows reach the last one
            sums.Flat[bin] += columns[bin];
        sums.Contrast[bin] += columnMoments[bin] - bin * columns[bin];
    }
    // Whole, which costs less than clearing each row as it is read.
    pairCounts.Left.fill(0);
    pairCounts.Upper.fill(0);
    return sums;
}

void AddCounts(const CPairSums& pairs, const CCellCounts& cellCounts, CBlockHistograms& steps)
{
    for (int bin = 0; bin < BinCount; ++bin) {
        const int32_t pixels = pairs.AsOwn[bin] / 2;
        const int32_t asDarker = pairs.AsOwn[bin] + pairs.AsNeighbour[bin] - pairs.AsLighter[bin];
        int32_t cells = 0;
        for (const auto& lane : cellCounts)
            cells += lane[bin];

        // The threshold after the bin is the one that turns it white.
        steps.Pixels[bin] += pixels;
        steps.FlatPairs[bin] += pairs.Flat[bin];
        steps.Boundaries[bin + 1] += pairs.AsLighter[bin] - asDarker;
        steps.ContrastSums[bin + 1] += pairs.Contrast[bin];
        steps.EulerSums[bin + 1] -= EulerScale * (pixels - pairs.AsLighter[bin] + cells);
    }
}

// Along one side of a slice, each pair adds 1 at the thresholds where its first pixel is white and its second is black.
// Each side has steps of its own, in 32 bits, which are weighed and added at the end: on smooth paper the pairs fall on
// a few entries, and the increments of one entry wait for each other.
using CSideSteps = std::array<int32_t, BinCount + 1>;

void AddRise(int from, int to, CSideSteps& steps)
{
    const int rise = from < to;
    steps[from + 1] += rise;
    steps[to + 1] -= rise;
}

void AddEulerSides(std::span<const uint8_t> bins, size_t width, CThresholdHistogram& steps)
{
    CSideSteps top{};
    CSideSteps bottom{};
    const auto topLine = bins.first(width);
    const auto bottomLine = bins.last(width);
    for (size_t x = 1; x < width; ++x) {
        AddRise(topLine[x - 1], topLine[x], top);
        AddRise(bottomLine[x - 1], bottomLine[x], bottom);
    }

    CSideSteps left{};
    CSideSteps right{};
    const auto addChange = [&](size_t lower, CSideSteps& side) {
        const auto [lighter, darker] = std::minmax(bins[lower - width], bins[lower]);
        AddRise(lighter, darker, side);
    };
    for (size_t lineStart = width; lineStart < bins.size(); lineStart += width) {
        addChange(lineStart, left);
        addChange(lineStart + width - 1, right);
    }

    for (int threshold = 0; threshold <= BinCount; ++threshold) {
        steps[threshold] += EulerScale / 2 * (top[threshold] - bottom[threshold])
                            + EulerScale / 4 * (left[threshold] - right[threshold]);
    }
}

} // namespace

void CBlockHistograms::Smooth()
{
    ::Smooth(FlatPairs);
    SmoothAndClearEnds(Boundaries);
    SmoothAndClearEnds(ContrastSums);
    SmoothAndClearEnds(EulerSums);
    for (int64_t& sum : EulerSums)
        sum = std::abs(sum);
}

CBlockCounter::CBlockCounter(int maxWidth)
    : m_bins(std::max(SlicePixels, 2 * maxWidth))
    , m_leftPairs(m_bins.Size())
    , m_upperPairs(m_bins.Size())
    , m_cellMinima(m_bins.Size())
{
    Assert(m_bins.Size() <= UINT16_MAX);
}

CBlockHistograms CBlockCounter::Count(const CGreyBlock& block)
{
    CBlockHistograms histograms;
    if (block.Width < 2)
        return histograms;

    // Each slice starts with the last line of the one before it.
    const int sliceHeight = m_bins.Size() / block.Width;
    for (int top = 0; top < block.Height - 1; top += sliceHeight - 1) {
        const int height = std::min(sliceHeight, block.Height - top);
        CountSlice({block.Pixels + top * block.Stride, block.Stride, block.Width, height}, histograms);
    }

    for (CThresholdHistogram* steps : {&histograms.Boundaries, &histograms.ContrastSums, &histograms.EulerSums})
        std::partial_sum(steps->begin(), steps->end(), steps->begin());
    return histograms;
}

void CBlockCounter::CountSlice(const CGreyBlock& slice, CBlockHistograms& steps)
{
    const std::span bins(m_bins.Data(), slice.Width * slice.Height);
    GreyToBins(slice, bins.data());
    DescribeCells(bins, slice.Width, m_leftPairs.Data(), m_upperPairs.Data(), m_cellMinima.Data());

    CCellCounts cellCounts{};
    for (int y = 1; y < slice.Height; ++y) {
        const int first = y * slice.Width + 1;
        CountCells(&m_leftPairs[first], &m_upperPairs[first], &m_cellMinima[first], slice.Width - 1, m_pairCounts,
                   cellCounts);
    }

    AddCounts(DrainPairCounts(m_pairCounts), cellCounts, steps);
    AddEulerSides(bins, slice.Width, steps.EulerSums);
}
