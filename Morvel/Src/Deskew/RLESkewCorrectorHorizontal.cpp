#include "RLESkewCorrectorHorizontal.h"

#include "SkewTangent.h"

CRLESkewCorrectorHorizontal::CRLESkewCorrectorHorizontal(rational tangent, CSize size)
    : CRLELinePump(size.cx, OutputMode::InPlace)
    , m_tangent(tangent)
    , m_height(size.cy)
    , m_fullShift(GetSkewShift(tangent, size.cy))
{
    Assert(size.cx >= 1 && size.cy >= 1 && GetOutputWidth() <= MaxRLESize);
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
        CRun* const end = RLEShiftLines(lines, output, GetSkewLineShift(m_tangent, m_linesDone++, m_height), 1);
        lines += end - output;
        output = end;
    }
    return output;
}
