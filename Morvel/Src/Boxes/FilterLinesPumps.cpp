/*
 * Cuts a range of lines out of a page in three stages, chosen by the count of input lines handled
 * so far.
 */
#include "FilterLinesPumps.h"

CFilterLinesPump::CFilterLinesPump(int first, int end)
    : m_first(first)
    , m_end(end)
{
    Assert(first >= 0 && first < end);
}

CFilterLinesPump::CFilterLinesPump(int first, int end, int lineBytes)
    : CLineCountingPump(lineBytes)
    , m_first(first)
    , m_end(end)
{
    Assert(first >= 0 && first < end);
}

ProcessResult CFilterLinesPump::Process()
{
    if (Line() < m_first)
        return DropLinesUntil(m_first);
    if (Line() < m_end)
        return PassLinesUntil(m_end);
    // The rest of the input is still consumed, to its end.
    return DropLinesUntil(NoEnd);
}

CRLEFilterLinesPump::CRLEFilterLinesPump(int first, int end)
    : CFilterLinesPump(first, end)
{
}

CColorFilterLinesPump::CColorFilterLinesPump(int first, int end, int width, int pixelBytes)
    : CFilterLinesPump(first, end, width * pixelBytes)
{
}
