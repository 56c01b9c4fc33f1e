/*
 * Converts points, rectangles and sets of rectangles between a sub-document and its parent, and
 * keeps the placement that ties their bilevel pages. A conversion goes from the given type to the
 * bilevel page of the same document, crosses by the placement, and goes on to the wanted type in
 * the other document. The way to the parent undoes the mirror and the turn, then scales and
 * shifts; the way back takes the opposite steps. Scales and corners are exact fractions, so a
 * crossing rounds just once.
 */
#include "ParentLink.h"

#include "Region.h"

using enum ImageType;

namespace {

// A point may lie anywhere; this keeps the sums of the turns within 32 bits.
constexpr int MaxCoordinate = 1 << 30;

CSize TurnedSize(CSize size, ImageRotation rotation)
{
    return IsQuarterTurn(rotation) ? CSize{size.cy, size.cx} : size;
}

// The size is that of the page before the turn. A turn to the right makes the old bottom edge the
// left one: on a 100 by 50 page {10, 20, 30, 25} becomes {25, 10, 30, 30}.
CRect Turned(const CRect& rect, CSize page, ImageRotation rotation)
{
    switch (rotation) {
    case ImageRotation::None:
        return rect;
    case ImageRotation::Right:
        return {page.cy - rect.bottom, rect.left, page.cy - rect.top, rect.right};
    case ImageRotation::Left:
        return {rect.top, page.cx - rect.right, rect.bottom, page.cx - rect.left};
    case ImageRotation::Down:
        return {page.cx - rect.right, page.cy - rect.bottom, page.cx - rect.left, page.cy - rect.top};
    }
    GenAssert();
}

// Where a rectangle of the page comes to lie when the page is turned and then mirrored.
CRect Transformed(const CRect& rect, CSize page, const CImageTransformation& transformation)
{
    const CRect turned = Turned(rect, page, transformation.Rotation());
    if (!transformation.IsMirrored())
        return turned;
    // The mirror acts on the turned page, so it needs that page's width, which is the old height
    // after a quarter turn.
    const int width = TurnedSize(page, transformation.Rotation()).cx;
    return {width - turned.right, turned.top, width - turned.left, turned.bottom};
}

// A point lies between pixels, and turns like a rectangle without a size.
CRect AsRect(CPoint point)
{
    const int x = std::clamp(point.x, -MaxCoordinate, MaxCoordinate);
    const int y = std::clamp(point.y, -MaxCoordinate, MaxCoordinate);
    return {x, y, x, y};
}

enum class Rounding { Down, Up };

int RoundQuotient(int128 numerator, int128 denominator, Rounding rounding)
{
    // Division truncates towards zero, so the sign of the remainder tells which way the quotient
    // is off, provided the denominator is positive. For -7 / 2 it gives -3 with remainder -1: Down
    // makes that -4, and Up leaves it.
    int128 quotient = numerator / denominator;
    const int128 remainder = numerator % denominator;
    if (rounding == Rounding::Down && remainder < 0)
        --quotient;
    else if (rounding == Rounding::Up && remainder > 0)
        ++quotient;
    return static_cast<int>(std::clamp<int128>(quotient, -MaxCoordinate, MaxCoordinate));
}

// Along one axis of the parent: the start plus the value times the scale.
int MapToParent(int value, rational start, rational scale, Rounding rounding)
{
    // Both fractions go over one denominator, so that nothing is rounded before the end. With a
    // start of 1/2 and a scale of 3, the value 5 gives (5 * 3 * 2 + 1 * 1) / (1 * 2) = 31 / 2,
    // which is 15 down and 16 up.
    const int128 numerator =
        int128{value} * scale.Numerator() * start.Denominator() + int128{start.Numerator()} * scale.Denominator();
    return RoundQuotient(numerator, int128{scale.Denominator()} * start.Denominator(), rounding);
}

int MapFromParent(int value, rational start, rational scale, Rounding rounding)
{
    // The same equation solved for the value, so the scale must be above zero.
    const int128 numerator = (int128{value} * start.Denominator() - start.Numerator()) * scale.Denominator();
    return RoundQuotient(numerator, int128{start.Denominator()} * scale.Numerator(), rounding);
}

} // namespace

CParentLink::CParentLink(CImageDocumentCommon& subDocument, CImageDocumentCommon& parent, const CRect& crop,
                         const CImageTransformation& transformation)
    : m_subDocument(subDocument)
    , m_parent(&parent)
    , m_placement{crop.left, crop.top, 1, transformation}
{
    Assert(!crop.IsEmpty());
    ++parent.m_liveSubDocuments;
}

CParentLink::~CParentLink()
{
    // The body runs before m_parent lets go of its reference, so the parent is still there.
    --m_parent.Get()->m_liveSubDocuments;
}

// A turn that follows a mirror equals the opposite turn before it.
void CParentLink::Follow(const CImageTransformation& edit)
{
    CImageTransformation& transformation = m_placement.Transformation;
    const bool wasMirrored = transformation.IsMirrored();
    // On a page that is mirrored already, a turn to the right is recorded as one to the left. Left
    // and Top stay, since the page still covers the same area of the parent.
    transformation.Rotate(wasMirrored ? OppositeRotation(edit.Rotation()) : edit.Rotation());
    transformation = {transformation.Rotation(), wasMirrored != edit.IsMirrored(), false};
}

// A zoom scales the part from its own corner and rounds its size up at the opposite edge, which comes before the corner
// in the parent on an axis that the turn or the mirror reverses. The corner stays where it lies in the parent.
CPlacement CParentLink::PlacementOfPart(const CRect& part, rational zoom) const
{
    const CImageTransformation inverse = m_placement.Transformation.Inverse();
    // This needs the size of the page that the part is cut from, so the call must come before the
    // new page is in place.
    const CPoint corner = Transformed(AsRect(part.TopLeft()), PageSize(), inverse).TopLeft();
    const CSize zoomedSize{(part.Width() * zoom).Ceil(), (part.Height() * zoom).Ceil()};
    const CPoint zoomedCorner = Transformed(AsRect({0, 0}), zoomedSize, inverse).TopLeft();
    CPlacement placement = m_placement;
    placement.Scale /= zoom;
    // Take a mirrored page 100 wide at scale 1, and a part from 10 to 35 with a zoom of 1/2, which
    // becomes 13 wide. Its corner lies at 90, the zoomed corner at 13, and the new scale is 2, so
    // Left grows by 90 - 26 = 64. The new area, 64 to 90, keeps the corner's edge and gains a
    // pixel at the other.
    placement.Left += corner.x * m_placement.Scale - zoomedCorner.x * placement.Scale;
    placement.Top += corner.y * m_placement.Scale - zoomedCorner.y * placement.Scale;
    return placement;
}

void CParentLink::ToParent(ImageType from, ImageType to, CPoint& point) const
{
    m_subDocument.ConvertPointImpl(from, Bilevel, point, Clipping::None);
    point = PointToParent(point);
    m_parent->ConvertPointImpl(Bilevel, to, point, Clipping::None);
}

// Deskewing adds corners to a page, so a rectangle of one image may have nothing in the next.
void CParentLink::ToParent(ImageType from, ImageType to, CRect& rect) const
{
    if (rect.IsEmpty())
        return;
    m_subDocument.ConvertRectImpl(from, Bilevel, rect, Clipping::Clip);
    rect = IntersectRect(TurnToParent(rect), m_parent->Image(Bilevel).Bounds());
    if (!rect.IsEmpty())
        m_parent->ConvertRectImpl(Bilevel, to, rect, Clipping::Clip);
}

void CParentLink::ToParent(ImageType from, ImageType to, CArray<CRect>& rects) const
{
    m_subDocument.ConvertRectsImpl(from, Bilevel, rects, Clipping::Clip);
    for (CRect& rect : rects)
        rect = TurnToParent(rect);
    CRegion region(rects);
    region.Intersect(m_parent->Image(Bilevel).Bounds());
    rects = std::move(region);
    m_parent->ConvertRectsImpl(Bilevel, to, rects, Clipping::Clip);
}

void CParentLink::FromParent(ImageType from, ImageType to, CPoint& point) const
{
    m_parent->ConvertPointImpl(from, Bilevel, point, Clipping::None);
    point = PointFromParent(point);
    m_subDocument.ConvertPointImpl(Bilevel, to, point, Clipping::None);
}

void CParentLink::FromParent(ImageType from, ImageType to, CRect& rect) const
{
    if (rect.IsEmpty())
        return;
    m_parent->ConvertRectImpl(from, Bilevel, rect, Clipping::Clip);
    rect = IntersectRect(rect, Area());
    Assert(!rect.IsEmpty());
    // Rounding outwards can pass the page's edge, so the result is cut to the page. With a corner
    // at 1/2, scale 1 and a page 3 wide, the area is 0 to 4, which turns back into -1 to 4.
    rect = IntersectRect(TurnFromParent(rect), CRect::OfSize(PageSize()));
    m_subDocument.ConvertRectImpl(Bilevel, to, rect, Clipping::Clip);
}

void CParentLink::FromParent(ImageType from, ImageType to, CArray<CRect>& rects) const
{
    m_parent->ConvertRectsImpl(from, Bilevel, rects, Clipping::Clip);
    CRegion region(rects);
    region.Intersect(Area());
    for (CRect& band : region)
        band = TurnFromParent(band);

    // A corner between the parent's pixels rounds outwards.
    CRegion turned{std::span<const CRect>(region)};
    turned.Intersect(CRect::OfSize(PageSize()));
    rects = std::move(turned);
    m_subDocument.ConvertRectsImpl(Bilevel, to, rects, Clipping::Clip);
}

CSize CParentLink::PageSize() const
{
    return m_subDocument.Image(Bilevel).Layout().Size();
}

CRect CParentLink::Area() const
{
    return TurnToParent(CRect::OfSize(PageSize()));
}

CPoint CParentLink::PointToParent(CPoint point) const
{
    const auto [left, top, scale, transformation] = m_placement;
    const CPoint turned = Transformed(AsRect(point), PageSize(), transformation.Inverse()).TopLeft();
    return {MapToParent(turned.x, left, scale, Rounding::Down), MapToParent(turned.y, top, scale, Rounding::Down)};
}

CPoint CParentLink::PointFromParent(CPoint point) const
{
    const auto [left, top, scale, transformation] = m_placement;
    const CPoint turned{MapFromParent(point.x, left, scale, Rounding::Down),
                        MapFromParent(point.y, top, scale, Rounding::Down)};
    // Undoing the shift and the scale gives a point on the page as it was before the turn, hence
    // the swapped size for a quarter turn.
    return Transformed(AsRect(turned), TurnedSize(PageSize(), transformation.Rotation()), transformation).TopLeft();
}

CRect CParentLink::TurnToParent(const CRect& rect) const
{
    const auto [left, top, scale, transformation] = m_placement;
    const CRect turned = Transformed(rect, PageSize(), transformation.Inverse());
    // Left and top round down, right and bottom up, so the result covers each parent pixel that
    // the rectangle touches.
    return {MapToParent(turned.left, left, scale, Rounding::Down), MapToParent(turned.top, top, scale, Rounding::Down),
            MapToParent(turned.right, left, scale, Rounding::Up), MapToParent(turned.bottom, top, scale, Rounding::Up)};
}

CRect CParentLink::TurnFromParent(const CRect& rect) const
{
    const auto [left, top, scale, transformation] = m_placement;
    const CRect turned{
        MapFromParent(rect.left, left, scale, Rounding::Down), MapFromParent(rect.top, top, scale, Rounding::Down),
        MapFromParent(rect.right, left, scale, Rounding::Up), MapFromParent(rect.bottom, top, scale, Rounding::Up)};
    return Transformed(turned, TurnedSize(PageSize(), transformation.Rotation()), transformation);
}
