#include "SkewGeometry.h"

#include "Arithmetic.h"

namespace {

constexpr int MaxDenominator = 32767;

int ToCoordinate(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

CRect ToRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return {ToCoordinate(left), ToCoordinate(top), ToCoordinate(right), ToCoordinate(bottom)};
}

// The last column or line of a range; that of an empty range is its first.
int LastOf(int begin, int end)
{
    return std::max(begin, end - 1);
}

// The whole steps of the drift at the middle of a column or line, rounded half up.
int64_t DriftAt(int64_t rise, int64_t run, int64_t position)
{
    return FloorDiv(rise * (2 * position + 1) + run, 2 * run);
}

// Over a length of at least 1: the drift of its last column or line.
int GetTotalDrift(rational tangent, int length)
{
    return static_cast<int>(DriftAt(std::abs(tangent.Numerator()), tangent.Denominator(), length - 1));
}

// Both terms are halved until the denominator fits in 15 bits.
SkewTangent NormalizeSkewTangent(SkewTangent tangent)
{
    int64_t numerator = tangent.Numerator();
    int64_t denominator = tangent.Denominator();
    Assert(denominator >= 1 && std::abs(numerator) <= denominator);
    while (denominator > MaxDenominator) {
        numerator /= 2;
        denominator /= 2;
    }
    return {numerator, denominator};
}

} // namespace

CSkewGeometry::CSkewGeometry(SkewTangent tangent, CSize pageSize)
    : m_tangent(NormalizeSkewTangent(tangent))
    , m_rise(std::abs(m_tangent.Numerator()))
    , m_run(m_tangent.Denominator())
    , m_pageSize(pageSize)
{
    Assert(pageSize.cx >= 1 && pageSize.cy >= 1);
    m_totalDrop = GetTotalDrift(m_tangent, pageSize.cx);
    m_totalShift = GetTotalDrift(m_tangent, ShearedSize().cy);
}

CSkewGeometry CSkewGeometry::OfShearedPage(SkewTangent tangent, CSize shearedSize)
{
    const int totalDrop = GetTotalDrift(NormalizeSkewTangent(tangent), shearedSize.cx);
    return {tangent, {shearedSize.cx, shearedSize.cy - totalDrop}};
}

CSize CSkewGeometry::CorrectedSize() const
{
    const CSize sheared = ShearedSize();
    return {sheared.cx + m_totalShift, sheared.cy};
}

void CSkewGeometry::ListStrips() const
{
    for (int strip = 0, left = 0; strip <= m_totalDrop; ++strip) {
        const int right = strip == m_totalDrop ? m_pageSize.cx : static_cast<int>(StartOfDrift(strip + 1));
        if (right > left)
            m_strips.Add({left, right, m_tangent > 0 ? m_totalDrop - strip : strip});
        left = right;
    }
}

std::span<const CSkewStrip> CSkewGeometry::StripsWithin(int left, int right) const
{
    const std::span<const CSkewStrip> strips = Strips();
    const auto first = std::ranges::upper_bound(strips, left, {}, &CSkewStrip::Right);
    const auto end = std::ranges::lower_bound(first, strips.end(), right, {}, &CSkewStrip::Left);
    return {first, end};
}

int64_t CSkewGeometry::DriftOf(int64_t position) const
{
    return DriftAt(m_rise, m_run, position);
}

int64_t CSkewGeometry::StartOfDrift(int64_t steps) const
{
    return CeilDiv((2 * steps - 1) * m_run - m_rise, 2 * m_rise);
}

int64_t CSkewGeometry::EndOfStep(int64_t position) const
{
    Assert(m_rise > 0);
    return StartOfDrift(DriftOf(position) + 1);
}

int64_t CSkewGeometry::ColumnDrop(int64_t column) const
{
    return m_tangent > 0 ? m_totalDrop - DriftOf(column) : DriftOf(column);
}

int64_t CSkewGeometry::LineShift(int64_t line) const
{
    return m_tangent > 0 ? DriftOf(line) : m_totalShift - DriftOf(line);
}

// Each shear is monotonic, so the pixels at the ends of a rectangle move least and furthest.
CRect CSkewGeometry::DropColumns(const CRect& rect) const
{
    const auto [least, most] = std::minmax({ColumnDrop(rect.left), ColumnDrop(LastOf(rect.left, rect.right))});
    return ToRect(rect.left, rect.top + least, rect.right, rect.bottom + most);
}

CRect CSkewGeometry::RaiseColumns(const CRect& rect) const
{
    const auto [least, most] = std::minmax({ColumnDrop(rect.left), ColumnDrop(LastOf(rect.left, rect.right))});
    return ToRect(rect.left, rect.top - most, rect.right, rect.bottom - least);
}

CRect CSkewGeometry::ShiftLines(const CRect& rect) const
{
    const auto [least, most] = std::minmax({LineShift(rect.top), LineShift(LastOf(rect.top, rect.bottom))});
    return ToRect(rect.left + least, rect.top, rect.right + most, rect.bottom);
}

CRect CSkewGeometry::UnshiftLines(const CRect& rect) const
{
    const auto [least, most] = std::minmax({LineShift(rect.top), LineShift(LastOf(rect.top, rect.bottom))});
    return ToRect(rect.left - most, rect.top, rect.right - least, rect.bottom);
}

// Along the vertically sheared rectangle, a line that holds the rectangle's first column or its last lies furthest out:
// a line beyond them starts at least one column further in for each line, and the shift changes by one pixel at most.
CRect CSkewGeometry::Straighten(const CRect& rect) const
{
    const int lastLine = LastOf(rect.top, rect.bottom);
    const int64_t firstDrop = ColumnDrop(rect.left);
    const int64_t lastDrop = ColumnDrop(LastOf(rect.left, rect.right));
    const int64_t leftShift = std::min(LineShift(rect.top + firstDrop), LineShift(lastLine + firstDrop));
    const int64_t rightShift = std::max(LineShift(rect.top + lastDrop), LineShift(lastLine + lastDrop));
    return ToRect(rect.left + leftShift, rect.top + std::min(firstDrop, lastDrop), rect.right + rightShift,
                  rect.bottom + std::max(firstDrop, lastDrop));
}

// Likewise a column that holds the rectangle's first line or its last lies highest or lowest.
CRect CSkewGeometry::Unstraighten(const CRect& rect) const
{
    const int lastColumn = LastOf(rect.left, rect.right);
    const int64_t topShift = LineShift(rect.top);
    const int64_t bottomShift = LineShift(LastOf(rect.top, rect.bottom));
    const int64_t topDrop = std::max(ColumnDrop(rect.left - topShift), ColumnDrop(lastColumn - topShift));
    const int64_t bottomDrop = std::min(ColumnDrop(rect.left - bottomShift), ColumnDrop(lastColumn - bottomShift));
    return ToRect(rect.left - std::max(topShift, bottomShift), rect.top - topDrop,
                  rect.right - std::min(topShift, bottomShift), rect.bottom - bottomDrop);
}

CRect CSkewGeometry::GetSourceBounds(const CRect& window) const
{
    const CRect lines = IntersectRect(window, CRect::OfSize(CorrectedSize()));
    if (lines.IsEmpty())
        return {};
    const CRect columns = IntersectRect(UnshiftLines(lines), {0, lines.top, m_pageSize.cx, lines.bottom});
    if (columns.IsEmpty())
        return {};
    return IntersectRect(RaiseColumns(columns), CRect::OfSize(m_pageSize));
}
