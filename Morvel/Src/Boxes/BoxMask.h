#pragma once

#include "IntervalList.h"
#include "RLELine.h"
#include "RectWalker.h"

// The pixels inside any of some boxes, or outside all of them, as run-length lines from the top of the page down. The
// boxes may reach beyond the page.
class CBoxMask {
public:
    enum class Side { Inside, Outside };

    CBoxMask(std::span<const CRect> boxes, int width, Side side);

    void Start();

    // The line is good until the next call.
    RLELine TakeLine();

private:
    void BuildLine();

    CRectWalker m_walker;
    int m_width;
    Side m_side;
    CIntervalList m_intervals;
    CArray<CRun> m_line;
};

// Inserts the columns of a box, as far as they lie within the width.
void InsertBox(CIntervalList& intervals, const CRect& box, int width, uint32_t value);

// Whether the boxes reach all four edges of the page and cross none of them.
bool AreBoxesBoundedBy(std::span<const CRect> boxes, CSize size);
