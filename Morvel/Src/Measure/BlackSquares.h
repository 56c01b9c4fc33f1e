#pragma once

#include "AreaLabeller.h"
#include "CalcDustAreaPump.h"

struct CCalcDustCA : CConnectedArea {
    int64_t RunCount = 0;
    int64_t Overlap = 0; // the pixels that have a black one above them
};

// Picks out the solid black squares among the areas of a page, and measures the skew on the uppermost two and on the
// lowest two.
class CBlackSquares {
public:
    explicit CBlackSquares(const CResolution& resolution);

    // Ignores an area that is no square.
    void AddArea(const CCalcDustCA& area);

    CBlackSquaresSkew GetSkew() const;

private:
    CBlackSquaresSkew CalcBlackSquaresSkew() const;

    bool m_hasSquarePixels;
    int m_minSide;

    // From the top down. Those between the two pairs are not kept.
    CArray<CConnectedArea> m_squares;
};
