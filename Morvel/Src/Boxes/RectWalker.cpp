/*
 * Walks down the lines of a page and keeps the indices of the rectangles that cover the current
 * one. Start can begin at any line, and NextLine then goes on by one. Each step also records which
 * rectangles entered and which left.
 */
#include "RectWalker.h"

#include <numeric>
#include <tuple>

CRectWalker::CRectWalker(std::span<const CRect> rects)
    : m_rects(rects)
    , m_byTop(m_rects.Size())
{
    std::iota(m_byTop.begin(), m_byTop.end(), 0);
    std::ranges::sort(m_byTop, {}, [this](int index) { return m_rects[index].top; });
}

void CRectWalker::Start(int line)
{
    m_line = line;
    m_nextByTop = 0;
    m_active.DeleteAll();
    m_left.DeleteAll();
    AddBegun();
}

void CRectWalker::NextLine()
{
    ++m_line;
    DropEnded();
    AddBegun();
}

void CRectWalker::DropEnded()
{
    m_left.DeleteAll();
    for (const int index : m_active) {
        if (m_rects[index].bottom > m_line)
            break;
        m_left.Add(index);
    }
    m_active.RemoveAt(0, m_left.Size());
}

void CRectWalker::AddBegun()
{
    m_entered.DeleteAll();
    for (; m_nextByTop < m_byTop.Size() && m_rects[m_byTop[m_nextByTop]].top <= m_line; ++m_nextByTop) {
        const int index = m_byTop[m_nextByTop];
        // Leaves out empty rectangles and those that ended above the line where the walk started.
        if (m_rects[index].bottom > m_line)
            m_entered.Add(index);
    }
    if (m_entered.IsEmpty())
        return;

    // A smaller bottom comes first, then a greater top, then a smaller index. DropEnded depends on
    // the bottom being compared first.
    const auto isPaintedEarlier = [this](int first, int second) {
        return std::tie(m_rects[first].bottom, m_rects[second].top, first)
               < std::tie(m_rects[second].bottom, m_rects[first].top, second);
    };
    std::ranges::sort(m_entered, isPaintedEarlier);
    m_merged.SetSize(m_active.Size() + m_entered.Size());
    std::ranges::merge(m_active, m_entered, m_merged.begin(), isPaintedEarlier);
    m_active.Swap(m_merged);
}
