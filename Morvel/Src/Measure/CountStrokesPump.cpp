#include "CountStrokesPump.h"

CCountStrokesPump::CCountStrokesPump(int width)
    : CRLELinePump(width, OutputMode::InPlace)
{
}

void CCountStrokesPump::Start()
{
    m_longestLine = 0;
}

CRun* CCountStrokesPump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    RLELine line = lines;
    for (int y = 0; y < lineCount; ++y)
        m_longestLine = std::max(m_longestLine, static_cast<int>(RLETakeLine(line).size()) + 1);
    return RLECopyRuns({lines, line}, output);
}
