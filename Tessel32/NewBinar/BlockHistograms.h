#pragma once

#include "BinHistogram.h"

// All that the binarization knows of a block. A cell is a square of 2 x 2 pixels; it contributes its lower right pixel,
// and the two pairs that this pixel forms with its neighbours to the left and above.
struct CBlockHistograms {
    CBinHistogram Pixels{};
    CBinHistogram FlatPairs{};          // both pixels of the pairs whose bins are close
    CThresholdHistogram Boundaries{};   // the pairs that the threshold separates
    CThresholdHistogram ContrastSums{}; // the bin differences of those pairs
    CThresholdHistogram EulerSums{};    // 4 x (black areas - holes): large where the threshold makes specks

    // The Euler sums lose their sign.
    void Smooth();
};

struct CGreyBlock {
    const uint8_t* Pixels = nullptr;
    ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;
};

// Pairs by the bins of their two pixels: a row for each bin of the lower right one.
struct CPairCounts {
    std::array<uint16_t, BinCount * BinCount> Left{};
    std::array<uint16_t, BinCount * BinCount> Upper{};
};

// Makes the histograms of blocks. It keeps its working memory from one block to the next.
class CBlockCounter {
public:
    explicit CBlockCounter(int maxWidth);

    // Not smoothed yet. All are 0 for a block without a cell.
    CBlockHistograms Count(const CGreyBlock& block);

private:
    void CountSlice(const CGreyBlock& slice, CBlockHistograms& steps);

    // An entry for each pixel of the slice in work.
    CArray<uint8_t> m_bins;
    CArray<uint16_t> m_leftPairs;
    CArray<uint16_t> m_upperPairs;
    CArray<uint8_t> m_cellMinima;

    CPairCounts m_pairCounts; // all 0 between slices
};
