#pragma once

#include "BlockHistograms.h"

// The profiles are fixed-point numbers with this as 1.
inline constexpr int ProfileUnit = 1024;

// How good each threshold is for a block, from 0 to ProfileUnit. The histograms are smoothed.
CBinHistogram BuildQualityProfile(const CBlockHistograms& histograms, int blockSide);
