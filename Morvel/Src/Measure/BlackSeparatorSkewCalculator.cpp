#include "BlackSeparatorSkewCalculator.h"

#include "RLELinePumps.h"
#include "StandardPumps.h"

namespace {

// Dropping the runs up to this length leaves nothing of the text, and parts the rulings from their upright lines.
constexpr rational MaxTextRunInches = rational::unreduced(1, 7);

constexpr int MaxBreakPixels = 3;

} // namespace

CBlackSeparatorSkewCalculator::CBlackSeparatorSkewCalculator(int width, int height, rational xResolution)
{
    Emplace<CRLEBlackFilter>(width, (xResolution * MaxTextRunInches).Round());
    Emplace<CRLEWhiteFilter>(width, MaxBreakPixels);
    m_areas = &Emplace<CConnectedAreasSkewCalculator>(width, height, xResolution);
    Emplace<CNullPump>();
}
