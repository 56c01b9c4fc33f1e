/*
 * Tracks the highest run count of a line, plus one for its terminator.
 */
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
    return ObserveLines(lines, output, lineCount, [this](std::span<const CRun> runs) {
        // A line without runs thus counts as 1.
        m_longestLine = std::max(m_longestLine, static_cast<int>(runs.size()) + 1);
    });
}
