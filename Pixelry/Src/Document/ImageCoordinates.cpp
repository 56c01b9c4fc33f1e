#include "ImageCoordinates.h"

#include "PumpFactories.h"
#include "SkewTangent.h"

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

// The shifts of the two shears of the black-and-white page.
class CBilevelShears {
public:
    explicit CBilevelShears(rational slope)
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

// The straightening of the grey or colour page, which moves by one pixel in every period.
class CColorDeskew {
public:
    CColorDeskew(rational slope, CSize page, CSize deskewed)
        : m_isSinking(slope > 0)
        , m_period(slope.Denominator() / slope.Abs().Numerator())
        , m_deskewed(deskewed)
    {
        const rational sine = GetSkewSine(slope);
        m_margin = {int64_t{page.cy} * sine.Numerator() / sine.Denominator(),
                    int64_t{page.cx} * sine.Numerator() / sine.Denominator()};
    }

    CWidePoint Forward(CWidePoint point) const
    {
        const int64_t x = point.x + m_margin.x;
        const int64_t y = point.y + m_margin.y;
        if (m_isSinking) {
            const int64_t newX = x + Steps(y) - Steps(m_deskewed.cy);
            return {newX, y - Steps(newX)};
        }
        const int64_t newY = y + Steps(x) - Steps(m_deskewed.cx);
        return {x - Steps(newY - Steps(2 * x)), newY};
    }

    CWidePoint Back(CWidePoint point) const
    {
        auto [x, y] = point;
        if (m_isSinking) {
            y += Steps(x);
            x += Steps(m_deskewed.cy) - Steps(y);
        } else {
            x += Steps(y - Steps(2 * x));
            y += Steps(m_deskewed.cx) - Steps(x);
        }
        return {x - m_margin.x, y - m_margin.y};
    }

private:
    int64_t Steps(int64_t length) const { return length / m_period; }

    bool m_isSinking;
    int64_t m_period;
    CSize m_deskewed;
    CWidePoint m_margin;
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
            m_path.InsertAt({from, MadeFrom(from)}, climbedSteps++);
            from = MadeFrom(from);
        } else {
            m_path.InsertAt({MadeFrom(to), to}, climbedSteps);
            to = MadeFrom(to);
        }
    }
    if (m_slope == 0)
        m_path.RemoveIf([](CStep step) { return !IsScaled(std::max(step.From, step.To)); });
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
    const ImageType derived = std::max(step.From, step.To);
    const int direction = step.To == derived ? 1 : -1;
    CWidePoint moved{point.x, point.y};

    if (IsScaled(derived)) {
        const CSize from = SizeOf(step.From);
        const CSize to = SizeOf(step.To);
        moved = {moved.x * to.cx / from.cx, moved.y * to.cy / from.cy};
    } else if (derived == ShearedBilevel) {
        moved.y += direction * CBilevelShears(m_slope).ColumnShift(moved.x, SizeOf(Bilevel).cx);
    } else if (derived == DeskewedBilevel) {
        moved.x += direction * CBilevelShears(m_slope).RowShift(moved.y, SizeOf(DeskewedBilevel).cy);
    } else {
        const CColorDeskew deskew(m_slope, SizeOf(Color), SizeOf(DeskewedColor));
        moved = direction > 0 ? deskew.Forward(moved) : deskew.Back(moved);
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
    const ImageType derived = std::max(step.From, step.To);
    if (IsScaled(derived)) {
        const CSize from = SizeOf(step.From);
        const CSize to = SizeOf(step.To);
        return region.Scale({to.cx, from.cx}, {to.cy, from.cy});
    }
    if (region.IsEmpty())
        return;

    const CPoint corner = GetReferencePoint(region);
    const CPoint moved = TakeStep(step, corner);
    region.Offset(moved.x - corner.x, moved.y - corner.y);

    // Deskewing shears vertically first; the way back undoes that last.
    const bool isForward = step.To == derived;
    const bool shearsVertically = derived != DeskewedBilevel;
    if (shearsVertically && isForward)
        region.ShearVertical(m_slope);
    if (derived != ShearedBilevel)
        region.ShearHorizontal(isForward ? m_slope : -m_slope);
    if (shearsVertically && !isForward)
        region.ShearVertical(-m_slope);
}

CPoint GetReferencePoint(const CRegion& region)
{
    return {std::ranges::min(region, {}, &CRect::left).left, region.First().top};
}
