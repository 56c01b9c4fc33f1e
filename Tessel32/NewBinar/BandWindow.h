#pragma once

// The steps in which the strips of a band learn from those around them.

#include "HistoRow.h"

// The band in work, between the band above, which has its thresholds, and the band below, which has only its clusters.
struct CBandWindow {
    const CHistoRow& Oldest;
    CHistoRow& Middle;
    const CHistoRow& Newest;
};

// Lets the labels of a pass spread to the matching clusters of the middle band, white ones before black ones. What
// ByLevel and ByThreshold lead to is kept in their agreed passes; Final fills its own gaps.
void PropagateLabels(const CBandWindow& window, LabelPass pass);

// Gives a threshold to every strip of the middle band that has none, by preference that of a strip which looks alike.
void InferMissingThresholds(const CBandWindow& window);
