#pragma once

#include "RLELinePump.h"

// Changes the width of the lines. When it grows, each edge of a run goes to the nearest place. When it shrinks, a
// target pixel stands for a span of source pixels, and is black when at least half of them are.
class CRLEResizePump : public CRLELinePump {
public:
    CRLEResizePump(int sourceWidth, int targetWidth);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;
    CRun* ShrinkLine(std::span<const CRun> runs, CRun* output) const;

    int m_targetWidth;

    // For each edge between the pixels of the narrower line, its place in the wider one.
    CArray<int32_t> m_map;

    // When shrinking: the target pixel of each source pixel.
    CArray<uint16_t> m_targetPixels;
};
