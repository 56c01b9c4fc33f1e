/*
 * Keeps an area as a sorted list of bands and rebuilds that list wherever an operation could break
 * its order. A rectangle below all others is simply appended; other unions go through UniteBands,
 * which lets MergeBands sweep the old and new bands together. Scale and the shears build their
 * result in a second region and swap it in at the end, so an overflow raised midway leaves the old
 * bands in place. The binary searches rely on tops and bottoms that both ascend.
 */
#include "Region.h"

#include "Arithmetic.h"

#include <utility>

namespace {

int32_t ToCoordinate(int64_t value)
{
    if (!std::in_range<int32_t>(value))
        GenCheck(ERR_RATIONAL_OVERFLOW);
    return static_cast<int32_t>(value);
}

// Rounds towards minus infinity, not towards zero, so negative coordinates move the same way as
// positive ones: -3 times 1/2 gives -2.
int64_t FloorProduct(int64_t value, rational ratio)
{
    return FloorDiv(value * ratio.Numerator(), ratio.Denominator());
}

// A half goes up.
int64_t NearestProduct(int64_t value, rational ratio)
{
    return FloorDiv(value * ratio.Numerator() + ratio.Denominator() / 2, ratio.Denominator());
}

CRect MovedSideways(const CRect& band, int64_t shift)
{
    return {ToCoordinate(band.left + shift), band.top, ToCoordinate(band.right + shift), band.bottom};
}

// Gives every row the smallest span that holds its spans in both lists.
CRegion MergeBands(std::span<const CRect> first, std::span<const CRect> second)
{
    // Row y sweeps down through both lists, and nextEdge is the nearest row where a band starts or
    // ends. Columns 0 to 4 on rows 0 to 10, merged with columns 6 to 8 on rows 5 to 15, give 0 to
    // 4 on rows 0 to 5, 0 to 8 on rows 5 to 10 and 6 to 8 on rows 10 to 15.
    CRegion merged;
    int y = std::numeric_limits<int>::min();
    while (!first.empty() || !second.empty()) {
        CRect span;
        int nextEdge = std::numeric_limits<int>::max();
        for (const std::span<const CRect> bands : {first, second}) {
            if (bands.empty())
                continue;
            const bool coversRow = bands.front().top <= y;
            if (coversRow)
                span = UnionRect(span, bands.front());
            nextEdge = std::min(nextEdge, coversRow ? bands.front().bottom : bands.front().top);
        }
        // The span is empty above the first band and in gaps that both lists share; such a turn
        // only moves y on.
        if (!span.IsEmpty())
            merged.AppendBand({span.left, y, span.right, nextEdge});

        // Bands that end at the new y are dropped here, so a front band that starts at or above y
        // is sure to cover it.
        y = nextEdge;
        for (std::span<const CRect>* bands : {&first, &second}) {
            if (!bands->empty() && bands->front().bottom <= y)
                *bands = bands->subspan(1);
        }
    }
    return merged;
}

// The parallelogram that a band becomes when its left edge stays and its other columns rise by the tangent.
CRegion SlantBand(const CRect& band, rational tangent)
{
    const int64_t width = int64_t{band.right} - band.left;
    // The far edge moves by less than a row, so the band stays a rectangle: 99 columns at a
    // tangent of 1/100, for example. A tangent of 0 also ends here, before the division below.
    if (std::abs(width * tangent.Numerator()) < tangent.Denominator())
        return CRegion(band);

    const rational columnsPerRow = 1 / tangent;
    // The column where a slanted edge, which is at edgeRow on the left side, meets row y, held
    // within the band's sides. With a tangent of 1/4, an edge at row 10 meets row 8 after 8
    // columns.
    const auto crossing = [&](int64_t edgeRow, int y) {
        return ToCoordinate(band.left + std::clamp<int64_t>(FloorProduct(edgeRow - y, columnsPerRow), 0, width));
    };

    // A positive tangent lifts the right side, so only the top moves, by 2 rows for 8 columns at
    // 1/4. A negative one moves only the bottom, downwards.
    const int top = ToCoordinate(band.top + std::min<int64_t>(0, FloorProduct(-width, tangent)));
    const int bottom = ToCoordinate(band.bottom - std::min<int64_t>(0, FloorProduct(width, tangent)));
    CRegion slanted;
    for (int y = top; y < bottom; ++y) {
        const int topEdgeX = crossing(band.top, y);
        const int bottomEdgeX = crossing(band.bottom, y);
        if (topEdgeX != bottomEdgeX)
            slanted.AppendBand({std::min(topEdgeX, bottomEdgeX), y, std::max(topEdgeX, bottomEdgeX), y + 1});
    }
    return slanted;
}

} // namespace

CRegion::CRegion(std::span<const CRect> rects)
{
    for (const CRect& rect : rects)
        Union(rect);
}

int CRegion::FindBand(int start, int y) const
{
    // A bottom is the row after the band's last one, so a band that ends at y is passed over: with
    // rows 0 to 5 and 5 to 9, row 5 finds the second. The band found may still begin below y.
    return static_cast<int>(std::ranges::upper_bound(begin() + start, end(), y, {}, &CRect::bottom) - begin());
}

void CRegion::AppendBand(const CRect& band)
{
    if (!IsEmpty() && Last().bottom == band.top && Last().left == band.left && Last().right == band.right)
        Last().bottom = band.bottom;
    else
        Add(band);
}

void CRegion::Offset(int dx, int dy)
{
    for (CRect& band : *this)
        band.Offset(dx, dy);
}

void CRegion::ClipRows(int top, int bottom)
{
    for (CRect& band : *this) {
        band.top = std::max(band.top, top);
        band.bottom = std::min(band.bottom, bottom);
    }
    // A band wholly outside the rows now has its bottom at or above its top: rows 0 to 5 clipped
    // to 8 to 20 become 8 to 5.
    RemoveIf([](const CRect& band) { return band.IsEmpty(); });
}

void CRegion::Intersect(const CRect& rect)
{
    ClipRows(rect.top, rect.bottom);
    // The cut bands are added anew because some may be empty, and neighbours that now have the
    // same sides join into one.
    CRegion inside;
    for (const CRect& band : *this)
        inside.Union(IntersectRect(band, rect));
    Swap(inside);
}

void CRegion::Union(const CRect& rect)
{
    if (rect.IsEmpty())
        return;
    if (IsEmpty() || Last().bottom <= rect.top)
        AppendBand(rect);
    else
        UniteBands({&rect, 1});
}

void CRegion::Union(const CRegion& other)
{
    // UniteBands reads the first and last of the new bands, so an empty region must not reach it.
    if (&other != this && !other.IsEmpty())
        UniteBands(other);
}

// Merges only the own bands that the new ones meet or touch, so a region of many bands grows in little time.
void CRegion::UniteBands(std::span<const CRect> bands)
{
    // Both searches keep a band that only touches the new ones, since it may have the same sides
    // and then joins them.
    const CRect* const first = std::ranges::lower_bound(*this, bands.front().top, {}, &CRect::bottom);
    const CRect* const last = std::ranges::upper_bound(*this, bands.back().bottom, {}, &CRect::top);
    const CRegion merged = MergeBands({first, last}, bands);

    // The index is taken before the list changes size, which may move its storage and leave both
    // pointers dangling.
    const int index = static_cast<int>(first - begin());
    const int growth = merged.Size() - static_cast<int>(last - first);
    if (growth > 0)
        InsertCopiesAt({}, index, growth);
    else
        RemoveAt(index, -growth);
    std::ranges::copy(merged, begin() + index);
}

bool CRegion::Contains(std::span<const CRect> rects) const
{
    // The rectangles come from top to bottom, so each search goes on from the last band found. A
    // rectangle may span several bands, but each must hold its full width and begin right where
    // the one before ended.
    int index = 0;
    for (const CRect& rect : rects) {
        int y = rect.top;
        do {
            index = FindBand(index, y);
            if (index == Size())
                return false;
            const CRect& band = (*this)[index];
            if (band.top > y || band.left > rect.left || band.right < rect.right)
                return false;
            y = band.bottom;
        } while (y < rect.bottom);
    }
    return true;
}

CRect CRegion::BoundsWithin(const CRect& rect) const
{
    CRect bounds;
    for (int i = FindBand(0, rect.top); i < Size() && (*this)[i].top < rect.bottom; ++i)
        bounds = UnionRect(bounds, IntersectRect((*this)[i], rect));
    return bounds;
}

void CRegion::Scale(rational xRatio, rational yRatio)
{
    const auto scaleX = [&](int x) { return ToCoordinate(FloorProduct(x, xRatio)); };
    const auto scaleY = [&](int y) { return ToCoordinate(FloorProduct(y, yRatio)); };

    CRegion scaled;
    for (const CRect& band : *this) {
        CRect rect{scaleX(band.left), scaleY(band.top), scaleX(band.right), scaleY(band.bottom)};
        // At a ratio of 1/4, rows 0 to 2 become 0 to 0 and are widened to 0 to 1 if the region
        // goes on to row 12. Rows 12 to 13 at its end become 3 to 3 and vanish. A widened band can
        // overlap the next, hence the union below.
        if (rect.top == rect.bottom && rect.top < scaleY(Last().bottom))
            ++rect.bottom;
        scaled.Union(rect);
    }
    Swap(scaled);
}

// The shift is looked at again only a step of rows after it was last set, so a small tangent makes few bands.
void CRegion::ShearHorizontal(rational tangent)
{
    if (tangent == 0 || IsEmpty())
        return;

    // About the number of rows in which the shift changes by one pixel, rounded down but at least
    // 1: 33 for a tangent of 3/100.
    const int64_t stepRows = std::max(tangent.Denominator() / std::abs(tangent.Numerator()), 1);
    const int64_t top = First().top;
    int64_t shift = 0;
    int64_t nextRow = top + stepRows;

    CRegion sheared;
    for (CRect rest : *this) {
        // The gap above this band reached the next check, so the shift is set afresh for its first
        // row.
        if (nextRow <= rest.top) {
            shift = NearestProduct(rest.top - top, tangent);
            nextRow = rest.top + stepRows;
        }
        while (nextRow < rest.bottom) {
            const int64_t nextShift = NearestProduct(nextRow - top, tangent);
            // The step was rounded down and can land just before the change, which is then sought
            // row by row.
            if (nextShift == shift) {
                ++nextRow;
                continue;
            }
            sheared.AppendBand(MovedSideways({rest.left, rest.top, rest.right, ToCoordinate(nextRow)}, shift));
            rest.top = ToCoordinate(nextRow);
            shift = nextShift;
            nextRow += stepRows;
        }
        sheared.AppendBand(MovedSideways(rest, shift));
    }
    Swap(sheared);
}

void CRegion::ShearVertical(rational tangent)
{
    if (tangent == 0 || IsEmpty())
        return;

    const int64_t left = std::ranges::min(*this, {}, &CRect::left).left;
    CRegion sheared;
    for (const CRect& band : *this) {
        // Both edges are rounded outwards.
        const int top = ToCoordinate(band.top + FloorProduct(left - band.left, tangent));
        const int bottom = ToCoordinate(band.bottom - FloorProduct(band.left - left, tangent));
        // Slanted bands can share rows with those added before, so they are united, not appended.
        sheared.Union(SlantBand({band.left, top, band.right, bottom}, tangent));
    }
    Swap(sheared);
}
