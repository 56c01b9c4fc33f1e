/*
 * Shears run-length lines sideways in batches; the count of finished lines carries over between
 * batches, so lines must come from the top down.
 */
#include "RLESkewCorrectorHorizontal.h"

CRLESkewCorrectorHorizontal::CRLESkewCorrectorHorizontal(CSkewGeometry geometry)
    : CRLELinePump(geometry.ShearedSize().cx, OutputMode::InPlace)
    , m_geometry(std::move(geometry))
    , m_height(m_geometry.ShearedSize().cy)
{
    // Shifting widens the lines, so the limit applies to the corrected width, not the input's.
    Assert(m_height >= 1 && m_geometry.CorrectedSize().cx <= MaxRLESize);
}

void CRLESkewCorrectorHorizontal::Start()
{
    CRLELinePump::Start();
    m_linesDone = 0;
}

CRun* CRLESkewCorrectorHorizontal::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    Assert(lineCount <= m_height - m_linesDone);
    for (int i = 0; i < lineCount; ++i) {
        const int shift = static_cast<int>(m_geometry.LineShift(m_linesDone++));
        const RLELine next = RLESkipLines({lines, LinesEnd()}, 1);
        output = RLEShiftLines({lines, next}, output, shift);
        lines = next;
    }
    return output;
}
