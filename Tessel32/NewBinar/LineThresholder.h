#pragma once

#include "BinarGeometry.h"
#include "RLELine.h"

// Turns grey lines into run-length lines: a pixel is black when it is at least as dark as the threshold of its column.
class CLineThresholder {
public:
    explicit CLineThresholder(const BinarGeometry& geometry);

    // Stops early when the rest of the output might not hold the next line.
    CRLELines WriteLines(const uint8_t* greyLines, int lineCount, std::span<const uint8_t> thresholds,
                         std::span<CRun> output);

private:
    int m_width;
    int m_greyLineBytes;
    CArray<uint8_t> m_bitmapRow;
    CArray<uint8_t> m_blackFlags; // a byte for each bit of the bitmap row
};
