#include "ImageCoordinates.h"

#include "PumpFactories.h"
#include "SkewGeometry.h"

using enum ImageType;

namespace {

CPoint Narrowed(CSkewPoint point)
{
    const auto narrow = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    return {narrow(point.x), narrow(point.y)};
}

// The neighbour on the way to Bilevel, the root of the tree. Its number is always the lower one.
ImageType MadeFrom(ImageType type)
{
    constexpr std::array Origins{Bilevel, Bilevel, Bilevel, ShearedBilevel, Color, Color};
    return Origins[ToNumber(type)];
}

bool IsScaled(ImageType derived)
{
    return derived == Color || derived == Preview;
}

// The point by which a region is carried along when it is sheared. The region is not empty.
CPoint GetReferencePoint(const CRegion& region)
{
    return {std::ranges::min(region, {}, &CRect::left).left, region.First().top};
}

// A file with one main page shows it under two types.
ImageType GetEffectiveType(CImageDocumentCommon& document, ImageType type)
{
    if (type != Color && type != DeskewedColor)
        return type;
    const ImageType twin = type == Color ? Bilevel : DeskewedBilevel;
    return document.Image(type).IsSameSource(document.Image(twin)) ? twin : type;
}

} // namespace

CCoordinatesConverter::CCoordinatesConverter(CImageDocumentCommon& document, ImageType from, ImageType to)
    : m_document(document)
    , m_slope(document.SkewSlope())
    , m_from(GetEffectiveType(document, from))
    , m_to(GetEffectiveType(document, to))
{
    // Both ends climb until they meet. The steps of the target's end come last, in the opposite order.
    int climbedSteps = 0;
    for (from = m_from, to = m_to; from != to;) {
        if (from > to) {
            climbedSteps += AddSteps(from, MadeFrom(from), climbedSteps);
            from = MadeFrom(from);
        } else {
            AddSteps(MadeFrom(to), to, climbedSteps);
            to = MadeFrom(to);
        }
    }
    if (m_slope == 0)
        m_path.RemoveIf([](CStep step) { return step.What != CStep::Kind::Scaling; });
    for (const CStep step : m_path) {
        if (step.What == CStep::Kind::Scaling)
            continue;
        std::optional<CSkewGeometry>& geometry = IsOfColorPage(step) ? m_colorGeometry : m_bilevelGeometry;
        if (!geometry.has_value())
            geometry.emplace(m_slope, SizeOf(IsOfColorPage(step) ? Color : Bilevel));
    }
}

// Deskewing shears the columns first; the way back undoes that last.
int CCoordinatesConverter::AddSteps(ImageType from, ImageType to, int index)
{
    using enum CStep::Kind;
    const ImageType derived = std::max(from, to);
    if (IsScaled(derived)) {
        m_path.InsertAt({Scaling, from, to}, index);
        return 1;
    }
    CArray<CStep> steps;
    if (derived != DeskewedBilevel)
        steps.Add({ColumnShear, from, to});
    if (derived != ShearedBilevel)
        steps.Add({LineShear, from, to});
    if (from > to)
        std::ranges::reverse(steps);
    for (const CStep step : steps)
        m_path.InsertAt(step, index++);
    return steps.Size();
}

void CCoordinatesConverter::Convert(CPoint& point, Clipping clipping) const
{
    Assert(clipping == Clipping::None || BoundsOf(m_from).Contains(point));
    CPoint moved = point;
    for (const CStep step : m_path)
        moved = TakeStep(step, moved);
    if (clipping == Clipping::Clip)
        moved = {std::clamp(moved.x, 0, SizeOf(m_to).cx), std::clamp(moved.y, 0, SizeOf(m_to).cy)};
    point = moved;
}

void CCoordinatesConverter::Convert(CRect& rect, Clipping clipping) const
{
    Assert(clipping == Clipping::None || (!rect.IsEmpty() && BoundsOf(m_from).Contains(rect)));
    CRect moved = rect;
    for (const CStep step : m_path)
        moved = TakeStep(step, moved);
    rect = clipping == Clipping::Clip ? IntersectRect(moved, BoundsOf(m_to)) : moved;
}

void CCoordinatesConverter::Convert(CArray<CRect>& rects, Clipping clipping) const
{
    Assert(clipping == Clipping::None || BoundsOf(m_from).Contains(GetRectsUnion(rects)));
    CRegion region(rects);
    for (const CStep step : m_path)
        TakeStep(step, region);

    // Bands that the steps have made alike become one.
    CRegion result{std::span<const CRect>(region)};
    if (clipping == Clipping::Clip)
        result.Intersect(BoundsOf(m_to));
    rects = std::move(result);
}

bool CCoordinatesConverter::IsOfColorPage(CStep step)
{
    return std::max(step.From, step.To) == DeskewedColor;
}

const CSkewGeometry& CCoordinatesConverter::GeometryOf(CStep step) const
{
    return *(IsOfColorPage(step) ? m_colorGeometry : m_bilevelGeometry);
}

CPoint CCoordinatesConverter::TakeStep(CStep step, CPoint point) const
{
    const bool isForward = step.To > step.From;
    const CSkewPoint wide{point.x, point.y};
    switch (step.What) {
    case CStep::Kind::Scaling: {
        const CSize from = SizeOf(step.From);
        const CSize to = SizeOf(step.To);
        return Narrowed({wide.x * to.cx / from.cx, wide.y * to.cy / from.cy});
    }
    case CStep::Kind::ColumnShear:
        return Narrowed(isForward ? GeometryOf(step).DropColumn(wide) : GeometryOf(step).RaiseColumn(wide));
    case CStep::Kind::LineShear:
        return Narrowed(isForward ? GeometryOf(step).ShiftLine(wide) : GeometryOf(step).UnshiftLine(wide));
    }
    return point;
}

// The bounds of where the rectangle's pixels go: the exclusive edges are not moved as pixels.
CRect CCoordinatesConverter::TakeStep(CStep step, const CRect& rect) const
{
    const bool isForward = step.To > step.From;
    switch (step.What) {
    case CStep::Kind::Scaling: {
        const CPoint topLeft = TakeStep(step, CPoint{rect.left, rect.top});
        const CPoint bottomRight = TakeStep(step, CPoint{rect.right, rect.bottom});
        return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    case CStep::Kind::ColumnShear:
        return isForward ? GeometryOf(step).DropColumns(rect) : GeometryOf(step).RaiseColumns(rect);
    case CStep::Kind::LineShear:
        return isForward ? GeometryOf(step).ShiftLines(rect) : GeometryOf(step).UnshiftLines(rect);
    }
    return rect;
}

void CCoordinatesConverter::TakeStep(CStep step, CRegion& region) const
{
    if (step.What == CStep::Kind::Scaling) {
        const CSize from = SizeOf(step.From);
        const CSize to = SizeOf(step.To);
        return region.Scale({to.cx, from.cx}, {to.cy, from.cy});
    }
    if (region.IsEmpty())
        return;

    const CPoint corner = GetReferencePoint(region);
    const CPoint moved = TakeStep(step, corner);
    region.Offset(moved.x - corner.x, moved.y - corner.y);

    const rational slope = step.To > step.From ? m_slope : -m_slope;
    if (step.What == CStep::Kind::ColumnShear)
        region.ShearVertical(slope);
    else
        region.ShearHorizontal(slope);
}

CRegion ConvertDeskewedRegionToBilevel(CImageDocumentCommon& document, CRegion region)
{
    const rational slope = document.SkewSlope();
    if (slope == 0 || region.IsEmpty())
        return region;

    const CPoint corner = GetReferencePoint(region);
    CPoint moved = corner;
    document.ConvertPointImpl(DeskewedBilevel, Bilevel, moved, Clipping::None);
    region.Offset(moved.x - corner.x, moved.y - corner.y);
    region.ShearHorizontal(-slope);
    region.ShearVertical(-slope);
    return region;
}
