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

} // namespace

CParentLink::CParentLink(CImageDocumentCommon& subDocument, CImageDocumentCommon& parent, const CRect& crop,
                         const CImageTransformation& transformation)
    : m_subDocument(subDocument)
    , m_parent(&parent)
    , m_origin(crop.TopLeft())
    , m_transformation(transformation)
{
    Assert(!crop.IsEmpty());
    ++parent.m_liveSubDocuments;
}

CParentLink::~CParentLink()
{
    --m_parent.Get()->m_liveSubDocuments;
}

// A turn that follows a mirror equals the opposite turn before it.
void CParentLink::Follow(const CImageTransformation& edit)
{
    const bool wasMirrored = m_transformation.IsMirrored();
    m_transformation.Rotate(wasMirrored ? OppositeRotation(edit.Rotation()) : edit.Rotation());
    m_transformation = {m_transformation.Rotation(), wasMirrored != edit.IsMirrored(), false};
}

void CParentLink::ToParent(ImageType from, ImageType to, CPoint& point) const
{
    m_subDocument.ConvertPointImpl(from, Bilevel, point, Clipping::None);
    point = TurnToParent(AsRect(point)).TopLeft();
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
    point = TurnFromParent(AsRect(point)).TopLeft();
    m_subDocument.ConvertPointImpl(Bilevel, to, point, Clipping::None);
}

void CParentLink::FromParent(ImageType from, ImageType to, CRect& rect) const
{
    if (rect.IsEmpty())
        return;
    m_parent->ConvertRectImpl(from, Bilevel, rect, Clipping::Clip);
    rect = IntersectRect(rect, Area());
    Assert(!rect.IsEmpty());
    rect = TurnFromParent(rect);
    m_subDocument.ConvertRectImpl(Bilevel, to, rect, Clipping::Clip);
}

void CParentLink::FromParent(ImageType from, ImageType to, CArray<CRect>& rects) const
{
    m_parent->ConvertRectsImpl(from, Bilevel, rects, Clipping::Clip);
    CRegion region(rects);
    region.Intersect(Area());
    for (CRect& band : region)
        band = TurnFromParent(band);
    rects = CRegion(std::span<const CRect>(region));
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

CRect CParentLink::TurnToParent(const CRect& rect) const
{
    CRect turned = Transformed(rect, PageSize(), m_transformation.Inverse());
    turned.Offset(m_origin.x, m_origin.y);
    return turned;
}

CRect CParentLink::TurnFromParent(CRect rect) const
{
    rect.Offset(-m_origin.x, -m_origin.y);
    return Transformed(rect, Area().Size(), m_transformation);
}
