#pragma once

#include "CalculateSkewPump.h"
#include "RLELinePump.h"
#include "StrokeProfiles.h"

// Passes its lines on as they are, and estimates the skew of the page from its text.
class CSkewCalculator : public CRLELinePump {
public:
    CSkewCalculator(int width, int height, const CResolution& resolution);

    void Start() override;

    // After the run. Where the columns disagree, the estimate is not reliable; where they disagree widely, or too few
    // hold text, it is 0 as well.
    CSkewEstimate GetSkew() const;

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    CStrokeProfiles m_profiles;
};
