#include "ImageCoordinates.h"

#include "PumpFactories.h"
#include "SkewGeometry.h"

using enum ImageType;

namespace {

constexpr int64_t NoRow = std::numeric_limits<int64_t>::max();

int32_t Narrowed(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

CPoint Narrowed(CSkewPoint point)
{
    return {Narrowed(point.x), Narrowed(point.y)};
}

// A band beyond 32 bits is pressed against their limits, and one that vanishes there is left out.
void AppendBand(CRegion& region, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const CRect band{Narrowed(left), Narrowed(top), Narrowed(right), Narrowed(bottom)};
    if (!band.IsEmpty())
        region.AppendBand(band);
}

// Where the pixels from begin to end go along one axis of a scaling. Across a reduction a pixel goes where its point
// goes, truncated toward zero, so the range ends one past the last pixel's point and holds every pixel that it lands
// on. An enlargement keeps the region scaling's rule, which rounds both ends down.
std::pair<int64_t, int64_t> ScaleSpan(int64_t begin, int64_t end, int64_t from, int64_t to)
{
    if (to < from)
        return {begin * to / from, (end - 1) * to / from + 1};
    return {FloorDiv(begin * to, from), FloorDiv(end * to, from)};
}

// A rectangle's ends go as points, except the far end of a reduction, which follows its last pixel.
std::pair<int, int> ScaleEdges(int begin, int end, int64_t from, int64_t to)
{
    if (to < from && end > begin)
        return {Narrowed(begin * to / from), Narrowed((end - 1) * to / from + 1)};
    return {Narrowed(begin * to / from), Narrowed(end * to / from)};
}

CRegion ScaleRegion(const CRegion& region, CSize from, CSize to)
{
    CRegion scaled;
    for (const CRect& band : region) {
        const auto [left, right] = ScaleSpan(band.left, band.right, from.cx, to.cx);
        const auto [top, bottom] = ScaleSpan(band.top, band.bottom, from.cy, to.cy);
        scaled.Union(CRect{Narrowed(left), Narrowed(top), Narrowed(right), Narrowed(bottom)});
    }
    return scaled;
}

// Each band is cut where the shift changes, and each piece moves by its own shift; the rows stay.
CRegion MoveLines(const CRegion& region, const CSkewGeometry& geometry, int direction)
{
    CRegion moved;
    for (const CRect& band : region) {
        for (int64_t y = band.top; y < band.bottom;) {
            const int64_t shift = direction * geometry.LineShift(y);
            const int64_t end = std::min<int64_t>(band.bottom, geometry.EndOfStep(y));
            AppendBand(moved, band.left + shift, y, band.right + shift, end);
            y = end;
        }
    }
    return moved;
}

// The strips of columns that a region spans, each moved by the column shear as one. Strip j runs from Edge(j) to
// Edge(j + 1) and moves by a whole number of lines that changes by one step from each strip to the next.
class CColumnStrips {
public:
    CColumnStrips(const CRegion& region, const CSkewGeometry& geometry, int direction)
    {
        const int64_t left = std::ranges::min(region, {}, &CRect::left).left;
        const int64_t right = std::ranges::max(region, {}, &CRect::right).right;
        for (int64_t x = left; x < right; x = std::min(right, geometry.EndOfStep(x)))
            m_edges.Add(x);
        m_edges.Add(right);
        m_firstMove = direction * geometry.ColumnDrop(left);
        m_stepMove = m_edges.Size() > 2 ? direction * geometry.ColumnDrop(m_edges[1]) - m_firstMove : 0;
    }

    int64_t Edge(int64_t strip) const { return m_edges[static_cast<int>(strip)]; }
    int64_t MoveOf(int strip) const { return m_firstMove + m_stepMove * strip; }
    int StripOf(int64_t x) const
    {
        return static_cast<int>(std::ranges::upper_bound(m_edges, x) - m_edges.begin()) - 1;
    }
    int Last() const { return m_edges.Size() - 2; }
    int64_t LeastMove() const { return std::min(MoveOf(0), MoveOf(Last())); }
    int64_t MostMove() const { return std::max(MoveOf(0), MoveOf(Last())); }

    // Of the strips from first to last, those whose piece of the rows from top to bottom lands on row y; none when the
    // first answered lies beyond the last.
    std::pair<int64_t, int64_t> LandingOn(int64_t y, const CRect& rows, int first, int last) const
    {
        if (m_stepMove == 0)
            return y - m_firstMove >= rows.top && y - m_firstMove < rows.bottom ? std::pair(0, 0) : std::pair(1, 0);
        const int64_t fromTop = (y - m_firstMove - rows.top) * m_stepMove;
        const int64_t fromBottom = (y - m_firstMove - rows.bottom) * m_stepMove;
        return m_stepMove > 0 ? std::pair(std::max<int64_t>(first, fromBottom + 1), std::min<int64_t>(last, fromTop))
                              : std::pair(std::max<int64_t>(first, fromTop), std::min<int64_t>(last, fromBottom - 1));
    }

private:
    CArray<int64_t> m_edges;
    int64_t m_firstMove = 0;
    int64_t m_stepMove = 0;
};

// A band cut where the drop changes: its pieces are the strips from First to Last, clipped to the band, and each lands
// on the band's rows moved by its own number of lines, from LeastMove to MostMove.
struct CCutBand {
    CCutBand(const CRect& band, const CColumnStrips& strips)
        : Band(band)
        , First(strips.StripOf(band.left))
        , Last(strips.StripOf(band.right - 1))
        , LeastMove(std::min(strips.MoveOf(First), strips.MoveOf(Last)))
        , MostMove(std::max(strips.MoveOf(First), strips.MoveOf(Last)))
    {
    }

    // The next row after y where a piece of the band arrives or leaves.
    int64_t NextChange(int64_t y) const
    {
        if (y + 1 <= Band.top + MostMove)
            return std::max(y + 1, Band.top + LeastMove);
        if (y + 1 <= Band.bottom + MostMove)
            return std::max(y + 1, Band.bottom + LeastMove);
        return NoRow;
    }

    CRect Band;
    int First;
    int Last;
    int64_t LeastMove;
    int64_t MostMove;
};

// Each band is cut where the drop changes, and each piece moves by its own drop. Neighbouring strips move by one line
// more or less each, so on any row the pieces of a band that land there are neighbours, and the row's span runs from
// the first piece of all bands to the last. A band's span changes only on the rows where a piece arrives or leaves, so
// the rows are built directly, each span once for the rows that it holds.
CRegion MoveColumns(const CRegion& region, const CSkewGeometry& geometry, int direction)
{
    const CColumnStrips strips(region, geometry, direction);
    CArray<CCutBand> bands;
    for (const CRect& band : region)
        bands.Add({band, strips});

    // The bands that may reach a row are neighbours, as they lie from top to bottom.
    CRegion moved;
    int lowest = 0;
    int highest = 0;
    for (int64_t y = bands.First().Band.top + strips.LeastMove(); y != NoRow;) {
        while (highest < bands.Size() && bands[highest].Band.top + strips.LeastMove() <= y)
            ++highest;
        while (lowest < highest && bands[lowest].Band.bottom + strips.MostMove() <= y)
            ++lowest;

        int64_t spanLeft = std::numeric_limits<int64_t>::max();
        int64_t spanRight = std::numeric_limits<int64_t>::min();
        int64_t next = highest < bands.Size() ? bands[highest].Band.top + strips.LeastMove() : NoRow;
        for (int i = lowest; i < highest; ++i) {
            const CCutBand& cut = bands[i];
            const auto [firstStrip, lastStrip] = strips.LandingOn(y, cut.Band, cut.First, cut.Last);
            if (firstStrip <= lastStrip) {
                spanLeft = std::min<int64_t>(spanLeft, std::max<int64_t>(cut.Band.left, strips.Edge(firstStrip)));
                spanRight = std::max<int64_t>(spanRight, std::min<int64_t>(cut.Band.right, strips.Edge(lastStrip + 1)));
            }
            next = std::min(next, cut.NextChange(y));
        }
        if (spanLeft < spanRight)
            AppendBand(moved, spanLeft, y, spanRight, next);
        y = next;
    }
    return moved;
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

// Where the pixels of a rectangle land is again a rectangle after a scaling, and has its bounds in closed form after
// one page's shears. Between the shears of both pages lies a scaling of a shape that is no rectangle, so there the
// region of the rectangle is carried along.
void CCoordinatesConverter::Convert(CRect& rect, Clipping clipping) const
{
    Assert(clipping == Clipping::None || (!rect.IsEmpty() && BoundsOf(m_from).Contains(rect)));
    CRect moved = rect;
    if (m_bilevelGeometry.has_value() && m_colorGeometry.has_value() && !rect.IsEmpty()) {
        CRegion region(rect);
        for (const CStep step : m_path)
            TakeStep(step, region);
        moved = GetRectsUnion(region);
    } else {
        for (int i = 0; i < m_path.Size(); ++i) {
            if (i + 1 < m_path.Size() && IsOfOnePage(m_path[i], m_path[i + 1]))
                moved = TakeBothShears(m_path[i++], moved);
            else
                moved = TakeStep(m_path[i], moved);
        }
    }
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

// The bounds of where the rectangle's pixels go.
CRect CCoordinatesConverter::TakeStep(CStep step, const CRect& rect) const
{
    const bool isForward = step.To > step.From;
    switch (step.What) {
    case CStep::Kind::Scaling: {
        const CSize from = SizeOf(step.From);
        const CSize to = SizeOf(step.To);
        const auto [left, right] = ScaleEdges(rect.left, rect.right, from.cx, to.cx);
        const auto [top, bottom] = ScaleEdges(rect.top, rect.bottom, from.cy, to.cy);
        return {left, top, right, bottom};
    }
    case CStep::Kind::ColumnShear:
        return isForward ? GeometryOf(step).DropColumns(rect) : GeometryOf(step).RaiseColumns(rect);
    case CStep::Kind::LineShear:
        return isForward ? GeometryOf(step).ShiftLines(rect) : GeometryOf(step).UnshiftLines(rect);
    }
    return rect;
}

// Deskewing shears the columns first and the lines then; the way back takes them in the opposite order.
bool CCoordinatesConverter::IsOfOnePage(CStep first, CStep second)
{
    return first.What != CStep::Kind::Scaling && second.What != CStep::Kind::Scaling
           && IsOfColorPage(first) == IsOfColorPage(second) && first.What != second.What;
}

CRect CCoordinatesConverter::TakeBothShears(CStep first, const CRect& rect) const
{
    const bool isForward = first.To > first.From;
    return isForward ? GeometryOf(first).Straighten(rect) : GeometryOf(first).Unstraighten(rect);
}

// The region of exactly the pixels where the region's pixels land, with one span a row.
void CCoordinatesConverter::TakeStep(CStep step, CRegion& region) const
{
    if (region.IsEmpty())
        return;
    const int direction = step.To > step.From ? 1 : -1;
    switch (step.What) {
    case CStep::Kind::Scaling:
        region = ScaleRegion(region, SizeOf(step.From), SizeOf(step.To));
        return;
    case CStep::Kind::ColumnShear:
        region = MoveColumns(region, GeometryOf(step), direction);
        return;
    case CStep::Kind::LineShear:
        region = MoveLines(region, GeometryOf(step), direction);
        return;
    }
}
