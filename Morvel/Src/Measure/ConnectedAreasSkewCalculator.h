#pragma once

#include "AreaLabeller.h"
#include "RLELinePump.h"

#include <array>

// An area with its centre of mass in each of the upright bands that the page is cut into.
struct CConnectedAreaWithMassInfo : CConnectedArea {
    static constexpr int MaxBands = 20;

    struct CBandMass {
        int64_t SumOfX = 0;
        int64_t SumOfY = 0;
        int64_t PixelCount = 0;
    };

    std::array<CBandMass, MaxBands> Bands;
};

struct CSeparatorsSkew {
    rational Tangent;              // 0 when the separators give none
    bool HasWideSeparator = false; // one spans more than half the page
};

// Passes its lines on as they are, and estimates the skew from those of their areas that look like separators. A pump
// serves one run.
class CConnectedAreasSkewCalculator : public CRLELinePump {
public:
    using Area = CConnectedAreaWithMassInfo;

    CConnectedAreasSkewCalculator(int width, int height, rational xResolution);

    // After the run. Only separators that lie roughly along the prior skew count.
    CSeparatorsSkew GetSeparatorsSkew(rational priorTangent);

    // For the labeller.
    void AddRunToArea(Area& area, CRun run, int y, int overlap) const;
    void JoinAreas(Area& area, const Area& joined) const;
    void CloseArea(const Area& area);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;
    bool IsSeparatorCandidate(const Area& area, rational tangent) const;

    int m_height;
    rational m_xResolution;
    int m_bandWidth;
    CAreaLabeller<Area> m_labeller;
    CArray<Area> m_longAreas; // those that cross enough bands to count
};
