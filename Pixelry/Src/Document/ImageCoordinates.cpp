#include "ImageCoordinates.h"

#include "PumpFactories.h"

using enum ImageType;

namespace {

// A point may lie far outside its image, so the steps compute in 64 bits.
struct CWidePoint {
    int64_t x;
    int64_t y;

    CPoint Narrowed() const
    {
        const auto narrow = [](int64_t value) {
            return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        };
        return {narrow(x), narrow(y)};
    }
};

// The shifts of the two shears of deskewing.
class CShears {
public:
    explicit CShears(rational slope)
        : m_isSinking(slope > 0)
        , m_rise(slope.Abs().Numerator())
        , m_run(slope.Denominator())
    {
    }

    // Downwards, of a column of a page of that width.
    int64_t ColumnShift(int64_t x, int width) const
    {
        const int64_t lift = (-1 - (2 * x - 1) * m_rise - m_run) / (2 * m_run);
        return m_isSinking ? TotalShift(width) + lift : -lift;
    }

    // To the right, of a row of a page of that height.
    int64_t RowShift(int64_t y, int height) const
    {
        const int64_t shift = ((2 * y + 1) * m_rise + m_run - 1) / (2 * m_run);
        return m_isSinking ? shift : TotalShift(height) - shift;
    }

private:
    int64_t TotalShift(int64_t length) const { return ((2 * length - 1) * m_rise + m_run) / (2 * m_run); }

    bool m_isSinking;
    int64_t m_rise;
    int64_t m_run;
};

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

CPoint CCoordinatesConverter::TakeStep(CStep step, CPoint point) const
{
    const int direction = step.To > step.From ? 1 : -1;
    const CShears shears(m_slope);
    CWidePoint moved{point.x, point.y};

    // The shifts of the columns run over the width of the page before deskewing, those of the lines over the height of
    // the deskewed page.
    switch (step.What) {
    case CStep::Kind::Scaling: {
        const CSize from = SizeOf(step.From);
        const CSize to = SizeOf(step.To);
        moved = {moved.x * to.cx / from.cx, moved.y * to.cy / from.cy};
        break;
    }
    case CStep::Kind::ColumnShear:
        moved.y += direction * shears.ColumnShift(moved.x, SizeOf(std::min(step.From, step.To)).cx);
        break;
    case CStep::Kind::LineShear:
        moved.x += direction * shears.RowShift(moved.y, SizeOf(std::max(step.From, step.To)).cy);
        break;
    }
    return moved.Narrowed();
}

CRect CCoordinatesConverter::TakeStep(CStep step, const CRect& rect) const
{
    const CPoint topLeft = TakeStep(step, CPoint{rect.left, rect.top});
    const CPoint topRight = TakeStep(step, CPoint{rect.right, rect.top});
    const CPoint bottomLeft = TakeStep(step, CPoint{rect.left, rect.bottom});
    const CPoint bottomRight = TakeStep(step, CPoint{rect.right, rect.bottom});
    return {std::min(topLeft.x, bottomLeft.x), std::min(topLeft.y, topRight.y), std::max(topRight.x, bottomRight.x),
            std::max(bottomLeft.y, bottomRight.y)};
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

CPoint GetReferencePoint(const CRegion& region)
{
    return {std::ranges::min(region, {}, &CRect::left).left, region.First().top};
}
