#pragma once

#include "RLELine.h"

// Some rectangles less some others, seen row by row from the top of the page down.
class CActiveRegion {
public:
    CActiveRegion(std::span<const CRect> includeRects, std::span<const CRect> excludeRects);

    // Whether the region holds all those columns of the row. The rows must not decrease from call to call.
    bool Contains(CRun columns, int y);

private:
    struct CActiveInterval {
        int Left;
        int Right;
    };

    void BuildIntervals(int y);

    CArray<CRect> m_includeRects;
    CArray<CRect> m_excludeRects;

    // Sorted, and apart from each other. They hold up to the next row at which a rectangle begins or ends.
    CArray<CActiveInterval> m_intervals;
    int m_nextEventRow = 0;
};
