#pragma once

#include "CompoundPump.h"
#include "ConnectedAreasSkewCalculator.h"

// A sink that estimates the skew of a page from its long, thin black lines: rulings, separators and underlines.
class CBlackSeparatorSkewCalculator : public CCompoundPump {
public:
    CBlackSeparatorSkewCalculator(int width, int height, rational xResolution);

    // After the run.
    CSeparatorsSkew GetSeparatorsSkew(rational priorTangent) { return m_areas->GetSeparatorsSkew(priorTangent); }

private:
    CConnectedAreasSkewCalculator* m_areas = nullptr; // a child
};
