#pragma once

// The ways in which a strip finds a threshold by itself, in the order in which they are tried.

#include "StripDesc.h"

// The best threshold of the quality profile between the paper and the ink, unless even that is poor.
std::optional<int> ProposeThreshold(const CStripDesc& strip, int blockSide);

// In a strip of one cluster, moves the proposal towards it while that adds little, so that faint strokes stay whole.
int FitToSingleCluster(const CStripDesc& strip, int proposal);

// Moves the proposal out of the grain; none when it would cut a cluster.
std::optional<int> ThresholdFromProposal(const CStripDesc& strip, int proposal);

enum class LabelEvidence {
    Strict, // the strip shows both paper and ink
    Loose,  // or it is all paper, or all ink
};

std::optional<int> ThresholdFromLabels(const CStripDesc& strip, LabelEvidence evidence);
