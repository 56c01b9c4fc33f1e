#pragma once

#include "RLELinePump.h"

// Moves each line right by whole pixels: by its drift from the top for a positive tangent, else from the bottom.
class CRLESkewCorrectorHorizontal : public CRLELinePump {
public:
    // The tangent is normalized.
    CRLESkewCorrectorHorizontal(rational tangent, CSize size);

    int GetOutputWidth() const { return Width() + m_fullShift; }

    void Start() override;

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    rational m_tangent;
    int m_height;
    int m_fullShift;
    int m_linesDone = 0;
};
