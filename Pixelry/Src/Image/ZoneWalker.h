#pragma once

#include "RectWalker.h"
#include "Region.h"

// Walks down a page of the given width and knows which zones cross the current line, and where.
class CZoneWalker : public CRectWalker {
public:
    CZoneWalker(CArray<CRegion> zones, int width);

    // The zone's pixels on the current line; empty when it has none there.
    CRect Span(int zone) const { return m_zones[zone].BoundsWithin({0, Line(), m_width, Line() + 1}); }

private:
    CArray<CRegion> m_zones;
    int m_width;
};
