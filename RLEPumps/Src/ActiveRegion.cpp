/*
 * Works out for a row the columns that the include rectangles cover and the exclude rectangles
 * leave free, by a sweep over the left and right edges of those that cross it. Contains builds
 * these intervals again only when it comes to a row at which a rectangle begins or ends, and
 * otherwise just searches them.
 */
#include "ActiveRegion.h"

namespace {

// A place in a row where the number of rectangles that cover it changes.
struct CEdge {
    int X;
    int IncludeChange;
    int ExcludeChange;
};

bool CrossesRow(const CRect& rect, int y)
{
    return rect.top <= y && y < rect.bottom && rect.left < rect.right;
}

// For a rectangle from row 10 up to 20, this is 10 when asked at row 5, and 20 at row 10. With no
// rectangle left it is the largest int.
int NextEventRow(std::span<const CRect> rects, int y)
{
    int next = std::numeric_limits<int>::max();
    for (const CRect& rect : rects) {
        if (rect.bottom > y)
            next = std::min(next, rect.top > y ? rect.top : rect.bottom);
    }
    return next;
}

} // namespace

CActiveRegion::CActiveRegion(std::span<const CRect> includeRects, std::span<const CRect> excludeRects)
    : m_includeRects(includeRects)
    , m_excludeRects(excludeRects)
{
}

bool CActiveRegion::Contains(CRun columns, int y)
{
    if (y >= m_nextEventRow) {
        BuildIntervals(y);
        m_nextEventRow = std::min(NextEventRow(m_includeRects, y), NextEventRow(m_excludeRects, y));
    }
    // Intervals before this one end too early, and later ones begin further right, so no other can
    // hold the columns.
    const auto* interval = std::ranges::lower_bound(m_intervals, columns.End, {}, &CActiveInterval::Right);
    return interval != m_intervals.end() && interval->Left <= columns.Start;
}

void CActiveRegion::BuildIntervals(int y)
{
    CArray<CEdge> edges;
    const auto addEdges = [&](std::span<const CRect> rects, int included, int excluded) {
        for (const CRect& rect : rects) {
            if (CrossesRow(rect, y)) {
                edges.Add({rect.left, included, excluded});
                edges.Add({rect.right, -included, -excluded});
            }
        }
    };
    addEdges(m_includeRects, 1, 0);
    addEdges(m_excludeRects, 0, 1);
    std::ranges::sort(edges, {}, &CEdge::X);

    m_intervals.DeleteAll();
    int includeDepth = 0;
    int excludeDepth = 0;
    // Including 0 to 100 and excluding 40 to 60 gives the pieces 0 to 40, 40 to 60 and 60 to 100,
    // of which the middle one is left out.
    for (int i = 0; i + 1 < edges.Size(); ++i) {
        includeDepth += edges[i].IncludeChange;
        excludeDepth += edges[i].ExcludeChange;
        const CActiveInterval piece{edges[i].X, edges[i + 1].X};
        if (includeDepth == 0 || excludeDepth > 0 || piece.Left == piece.Right)
            continue;
        // Includes of 0 to 50 and 50 to 100 must become one interval, or columns 45 to 55 would be
        // found in neither.
        if (!m_intervals.IsEmpty() && m_intervals.Last().Right == piece.Left)
            m_intervals.Last().Right = piece.Right;
        else
            m_intervals.Add(piece);
    }
}
