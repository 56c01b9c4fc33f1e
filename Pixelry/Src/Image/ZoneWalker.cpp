/*
 * Sets up the walk by giving the base class one bounding rectangle for each zone, under the same
 * index.
 */
#include "ZoneWalker.h"

#include "PumpFactories.h"

namespace {

CArray<CRect> GetBounds(std::span<const CRegion> zones)
{
    CArray<CRect> bounds;
    for (const CRegion& zone : zones)
        bounds.Add(GetRectsUnion(zone));
    return bounds;
}

} // namespace

// The base is initialized before the members, so GetBounds reads the zones before they are moved
// into m_zones.
CZoneWalker::CZoneWalker(CArray<CRegion> zones, int width)
    : CRectWalker(GetBounds(zones))
    , m_zones(std::move(zones))
    , m_width(width)
{
    Assert(!m_zones.IsEmpty() && width >= 1);
}
