/*
 * Pads a page in four stages, told apart by the line count of the base class: added lines, the
 * page, added lines again, and whatever input is left. Each call of Process works out the stage
 * afresh, so the class keeps no state beyond that count.
 */
#include "ExpandHeightPumps.h"

CAddLinesPump::CAddLinesPump(int above, int below, int height)
    : m_above(above)
    , m_below(below)
    , m_height(height)
{
    Assert(above >= 0 && below >= 0);
}

CAddLinesPump::CAddLinesPump(int above, int below, int height, int lineBytes, std::span<const uint8_t> fillPixel)
    : CLineCountingPump(lineBytes)
    , m_above(above)
    , m_below(below)
    , m_height(height)
    , m_fillPixel(fillPixel)
{
    Assert(above >= 0 && below >= 0);
}

ProcessResult CAddLinesPump::Process()
{
    const int64_t pageEnd = m_above + m_height;
    if (Line() < m_above)
        return AddLinesUntil(m_above, m_fillPixel);
    if (Line() < pageEnd)
        return PassLinesUntil(pageEnd);
    if (Line() < pageEnd + m_below)
        return AddLinesUntil(pageEnd + m_below, m_fillPixel);
    return PassLinesUntil(NoEnd);
}

CRLEExpandHeightPump::CRLEExpandHeightPump(int above, int below, int height)
    : CAddLinesPump(above, below, height)
{
}

CExpandHeightPump::CExpandHeightPump(int above, int below, int width, int height, std::span<const uint8_t> fillPixel)
    : CAddLinesPump(above, below, height, width * static_cast<int>(fillPixel.size()), fillPixel)
{
}
