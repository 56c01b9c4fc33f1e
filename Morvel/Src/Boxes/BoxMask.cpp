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
    m_line.DeleteAll();
}

RLELine CBoxMask::TakeLine()
{
    if (m_line.IsEmpty() || m_walker.HasChanged())
        BuildLine();
    m_walker.NextLine();
    return m_line.Data();
}

void CBoxMask::BuildLine()
{
    constexpr uint32_t Inside = static_cast<uint32_t>(Side::Inside);
    constexpr uint32_t Outside = static_cast<uint32_t>(Side::Outside);

    m_intervals.DeleteAll();
    m_intervals.InsertRange(0, m_width, Outside);
    for (const int box : m_walker.Active())
        InsertBox(m_intervals, m_walker.Rect(box), m_width, Inside);

    m_line.DeleteAll();
    for (const CInterval& interval : m_intervals) {
        if (interval.Value == static_cast<uint32_t>(m_side))
            m_line.Add(MakeRun(interval.Start, interval.End));
    }
    m_line.Add(RLETerminator);
}

void InsertBox(CIntervalList& intervals, const CRect& box, int width, uint32_t value)
{
    intervals.InsertRange(std::max(box.left, 0), std::min(box.right, width), value);
}

bool AreBoxesBoundedBy(std::span<const CRect> boxes, CSize size)
{
    CRect bounds;
    for (const CRect& box : boxes)
        bounds = UnionRect(bounds, box);
    return bounds == CRect::OfSize(size);
}
