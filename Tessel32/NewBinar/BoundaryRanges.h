#pragma once

#include "BlockHistograms.h"
#include "FastArray.h"

// The thresholds from Start up to End.
struct CIntPair {
    int Start = 0;
    int End = 0;

    int Length() const { return End - Start; }
    bool Contains(int threshold) const { return Start <= threshold && threshold < End; }
};

inline constexpr int MaxBoundaryRanges = 4;

// Thresholds that cut so many edges that they must lie within the grain of paper or ink. From light to dark.
using CBoundaryRanges = CFastArray<CIntPair, MaxBoundaryRanges>;

// The longest ranges of a block's smoothed histograms.
CBoundaryRanges FindBoundaryRanges(const CBlockHistograms& histograms, int blockSide);
