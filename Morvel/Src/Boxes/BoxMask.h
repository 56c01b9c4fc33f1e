#pragma once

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
    void AddEdges(std::span<const int> boxes, int step);
    void BuildLine();

    CRectWalker m_walker;
    int m_width;
    Side m_side;
    CArray<int32_t> m_steps; // how many more boxes cover each pixel of the line than the pixel before it
    CArray<CRun> m_line;
};

// The columns of a box that lie within the width. The run may be empty.
CRun GetBoxRun(const CRect& box, int width);

// Whether the boxes reach all four edges of the page and cross none of them.
bool AreBoxesBoundedBy(std::span<const CRect> boxes, CSize size);
