#include "ExpandHeightPumps.h"

CAddLinesPump::CAddLinesPump(int above, int below, int height)
    : m_above(above)
    , m_below(below)
    , m_height(height)
{
    Assert(above >= 0 && below >= 0);
}

CAddLinesPump::CAddLinesPump(int above, int below, int height, int lineBytes, uint8_t fill)
    : CLineCountingPump(lineBytes)
    , m_above(above)
    , m_below(below)
    , m_height(height)
    , m_fill(fill)
{
    Assert(above >= 0 && below >= 0);
}

ProcessResult CAddLinesPump::Process()
{
    const int64_t pageEnd = m_above + m_height;
    if (Line() < m_above)
        return AddLinesUntil(m_above, m_fill);
    if (Line() < pageEnd)
        return PassLinesUntil(pageEnd);
    if (Line() < pageEnd + m_below)
        return AddLinesUntil(pageEnd + m_below, m_fill);
    return PassLinesUntil(NoEnd);
}

CRLEExpandHeightPump::CRLEExpandHeightPump(int above, int below, int height)
    : CAddLinesPump(above, below, height)
{
}

CExpandHeightPump::CExpandHeightPump(int above, int below, int pixelBytes, int width, int height, uint8_t fill)
    : CAddLinesPump(above, below, height, width * pixelBytes, fill)
{
}
