/*
 * Turns a list of boxes into one run-length line per page line, from a count for each column of
 * how many more boxes cover it than the column before. Start must precede the first TakeLine, as
 * it sizes the counts and rewinds the walker. Each TakeLine then goes one line down, and rebuilds
 * the runs only where a box begins or ends.
 */
#include "BoxMask.h"

CBoxMask::CBoxMask(std::span<const CRect> boxes, int width, Side side)
    : m_walker(boxes)
    , m_width(width)
    , m_side(side)
{
    Assert(width >= 0 && width <= MaxRLESize);
}

void CBoxMask::Start()
{
    m_walker.Start();
    m_steps = CArray<int32_t>(m_width + 1, 0);
    m_line.DeleteAll();
}

RLELine CBoxMask::TakeLine()
{
    AddEdges(m_walker.Entered(), 1);
    AddEdges(m_walker.Left(), -1);
    // A built line holds at least the terminator, so an empty one means the first line since
    // Start, which is built even if no box crosses it.
    if (m_line.IsEmpty() || m_walker.HasChanged())
        BuildLine();
    m_walker.NextLine();
    return m_line.Data();
}

void CBoxMask::AddEdges(std::span<const int> boxes, int step)
{
    for (const int box : boxes) {
        const CRun run = GetBoxRun(m_walker.Rect(box), m_width);
        m_steps[run.Start] += step;
        m_steps[run.End] -= step;
    }
}

// One pass over the width, however many boxes cross the line.
void CBoxMask::BuildLine()
{
    m_line.DeleteAll();
    const int32_t* const steps = m_steps.Data();
    int boxCount = steps[0];
    for (int x = 0; x < m_width;) {
        const int start = x;
        const bool isInside = boxCount > 0;
        // Boxes over columns 2 to 5 and 4 to 8 of 10 give the counts 1, 2, 1 and 0 from columns 2,
        // 4, 5 and 8: one run 2 to 8 inside, or 0 to 2 and 8 to 10 outside.
        while (x < m_width && (boxCount > 0) == isInside)
            boxCount += steps[++x];
        if (isInside == (m_side == Side::Inside))
            m_line.Add(MakeRun(start, x));
    }
    m_line.Add(RLETerminator);
}

CRun GetBoxRun(const CRect& box, int width)
{
    // A box wholly beside the page gives an empty run at 0 or at the width, whose two steps cancel
    // in AddEdges.
    const int start = std::clamp(box.left, 0, width);
    return MakeRun(start, std::clamp(box.right, start, width));
}

bool AreBoxesBoundedBy(std::span<const CRect> boxes, CSize size)
{
    CRect bounds;
    for (const CRect& box : boxes)
        bounds = UnionRect(bounds, box);
    return bounds == CRect::OfSize(size);
}
