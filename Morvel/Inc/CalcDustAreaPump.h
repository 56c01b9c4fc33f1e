#pragma once

#include "RLELinePump.h"
#include "Resolution.h"

class CAreaCensus;

enum class BlackSquaresVerdict {
    None = 0,
    Uncertain = 1, // from one pair of squares
    Certain = 2,   // from two pairs that agree
};

struct CBlackSquaresSkew {
    BlackSquaresVerdict Verdict = BlackSquaresVerdict::None;
    rational Tangent;
};

// Passes run-length lines on as they are, and surveys the page's connected black areas. A pump serves one run, and is
// asked after it.
class CCalcDustAreaPump : public CRLELinePump {
public:
    CCalcDustAreaPump(int width, const CResolution& resolution);
    ~CCalcDustAreaPump() override;

    // The pixels of the largest speck that counts as dust; 0 when the page shows no dust.
    int GetDustArea();

    // The skew of the pairs of solid squares at the top and the bottom of a form.
    CBlackSquaresSkew GetBlackSquaresSkew();

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    std::unique_ptr<CAreaCensus> m_census;
};
