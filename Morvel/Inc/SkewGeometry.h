#pragma once

// Where deskewing puts each pixel. A skew tangent is the number of lines by which the text drifts for each pixel
// across; its magnitude is at most 1.
//
// A page is straightened by two shears in whole pixels, first vertically and then horizontally. The vertical shear
// moves strips of columns down by whole lines: the strip of a column is the drift at the column's middle, counted from
// the page's left edge and rounded half up, so at tangent 1/3 column 1 lies in strip 1. The horizontal shear then moves
// each line right by whole pixels: by the drift at the line's middle from the top edge, rounded alike, or for a
// negative tangent by the bottom line's drift less that. So neither strays from its exact shear by more than half a
// pixel, and neighbouring columns, or lines, differ by one step at most.
//
// The run-length and the colour correctors place their pixels by this geometry, and the documents convert their
// coordinates by it, so a point converts to the pixel where the correctors put it. The arithmetic holds beyond the page
// as well, in 64 bits, for points far outside it.

#include "Common.h"

// Lines of drift for each pixel across: 0 when the page is straight. Its magnitude is at most 1.
using SkewTangent = rational;

// Columns that the vertical shear moves down alike.
struct CSkewStrip {
    int Left;
    int Right;
    int Drop; // in lines
};

// A point anywhere, in pixels.
struct CSkewPoint {
    int64_t x;
    int64_t y;
};

// The two shears of a page of a given size. The tangent is taken as the correctors take it: both terms are halved
// until the denominator fits in 15 bits.
//
// The arithmetic of points and rectangles costs a few divisions. The strips are listed at their first use, so a
// geometry serves one thread at a time.
class CSkewGeometry {
public:
    CSkewGeometry(SkewTangent tangent, CSize pageSize);

    // The geometry whose vertical shear gives a page of that size.
    static CSkewGeometry OfShearedPage(SkewTangent tangent, CSize shearedSize);

    SkewTangent Tangent() const { return m_tangent; }
    CSize PageSize() const { return m_pageSize; }
    // The vertical shear keeps the width, and the horizontal one the height. Either may exceed MaxImageSize.
    CSize ShearedSize() const { return {m_pageSize.cx, m_pageSize.cy + m_totalDrop}; }
    CSize CorrectedSize() const;

    // As many as the vertical shear has drops, empty ones among them.
    int StripCount() const { return m_totalDrop + 1; }

    // The strips that are not empty, from the left. A positive tangent drops the first strip furthest, and a negative
    // one the last.
    std::span<const CSkewStrip> Strips() const
    {
        if (m_strips.IsEmpty())
            ListStrips();
        return m_strips;
    }
    // Those that share columns with the range.
    std::span<const CSkewStrip> StripsWithin(int left, int right) const;

    // Lines down, of any column.
    int64_t ColumnDrop(int64_t column) const;
    // Pixels to the right, of any line of the vertically sheared page. A positive tangent moves the top line least,
    // and a negative one the bottom line.
    int64_t LineShift(int64_t line) const;
    // The first column after this one whose drop differs by one step, or the first such line for the shift; never
    // for a tangent of 0.
    int64_t EndOfStep(int64_t position) const;

    // A point of the page on the vertically sheared page, and back.
    CSkewPoint DropColumn(CSkewPoint point) const { return {point.x, point.y + ColumnDrop(point.x)}; }
    CSkewPoint RaiseColumn(CSkewPoint point) const { return {point.x, point.y - ColumnDrop(point.x)}; }
    // A point of the vertically sheared page on the straightened page, and back.
    CSkewPoint ShiftLine(CSkewPoint point) const { return {point.x + LineShift(point.y), point.y}; }
    CSkewPoint UnshiftLine(CSkewPoint point) const { return {point.x - LineShift(point.y), point.y}; }

    // The bounds of where the pixels of a rectangle land, one shear at a time; an empty rectangle moves as its top left
    // pixel. A result that leaves 32 bits is clamped.
    CRect DropColumns(const CRect& rect) const;
    CRect RaiseColumns(const CRect& rect) const;
    CRect ShiftLines(const CRect& rect) const;
    CRect UnshiftLines(const CRect& rect) const;
    // Through both shears, the bounds of where the pixels land. They may lie inside the bounds of the bounds that one
    // shear after the other gives, by a pixel or two on a side.
    CRect Straighten(const CRect& rect) const;
    CRect Unstraighten(const CRect& rect) const;

    // Holds every pixel of the page that reaches the window of the straightened page, and a few more.
    CRect GetSourceBounds(const CRect& window) const;

private:
    // The drift at the middle of any column, from the page's left edge, or of any line, from its top edge, in whole
    // steps: the strip of a column, and the shift of a line for a positive tangent.
    int64_t DriftOf(int64_t position) const;
    // The first position whose drift rounds to that many steps; the tangent is not 0.
    int64_t StartOfDrift(int64_t steps) const;

    void ListStrips() const;

    SkewTangent m_tangent;
    int64_t m_rise; // the magnitude of the numerator
    int64_t m_run;  // the denominator
    CSize m_pageSize;
    int m_totalDrop;                     // of the first strip or the last
    int m_totalShift;                    // of the top line or the bottom one
    mutable CArray<CSkewStrip> m_strips; // empty until listed
};
