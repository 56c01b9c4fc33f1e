#pragma once

#include "Common.h"

// An area of an image as bands: rectangles that are not empty, lie from top to bottom and share no row. A row has one
// span at most, so a union covers its operands together with what lies between them on the same rows.
//
// A coordinate that would not fit in 32 bits raises ERR_RATIONAL_OVERFLOW.
class CRegion : public CArray<CRect> {
public:
    CRegion() = default;

    // The union of the rectangles; empty ones add nothing.
    explicit CRegion(std::span<const CRect> rects);
    explicit CRegion(const CRect& rect) { Union(rect); }

    // The first band from the start on that ends below the row; the count when there is none.
    int FindBand(int start, int y) const;

    // The band must lie below the region. It lengthens the last one when it continues that.
    void AppendBand(const CRect& band);

    void Offset(int dx, int dy);
    void ClipRows(int top, int bottom);
    void Intersect(const CRect& rect);
    void Union(const CRect& rect);
    void Union(const CRegion& other);

    // The rectangles lie from top to bottom, as the bands of a region do.
    bool Contains(std::span<const CRect> rects) const;

    // The bounding rectangle of the region's part within the rectangle.
    CRect BoundsWithin(const CRect& rect) const;

    // Edges are rounded down. A band that shrinks to no row keeps one, unless that would lie below the scaled region.
    void Scale(rational xRatio, rational yRatio);

    // Moves every row to the right by the tangent for each row below the region's top.
    void ShearHorizontal(rational tangent);

    // Moves every column up by the tangent for each column from the region's left.
    void ShearVertical(rational tangent);

private:
    void UniteBands(std::span<const CRect> bands);
};
