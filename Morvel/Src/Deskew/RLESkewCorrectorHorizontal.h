#pragma once

#include "RLELinePump.h"
#include "SkewGeometry.h"

// Moves each line right by whole pixels: by its drift from the top for a positive tangent, else by the bottom line's
// drift less its own.
class CRLESkewCorrectorHorizontal : public CRLELinePump {
public:
    // Takes the lines that the vertical shear of the geometry gives.
    explicit CRLESkewCorrectorHorizontal(CSkewGeometry geometry);

    void Start() override;

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    CSkewGeometry m_geometry;
    int m_height;
    int m_linesDone = 0;
};
