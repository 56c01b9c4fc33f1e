/*
 * Derives a skew from the slope between the centres of two solid black squares that stand well
 * apart, side by side. AddArea filters the areas and keeps at most four squares, sorted from the
 * top down; GetSkew, called once the areas are in, measures the upper and the lower pair.
 * Agreement between separate pairs makes the verdict certain, a lone usable pair leaves it
 * uncertain, and disagreement gives none.
 */
#include "BlackSquares.h"

#include "ImageLog.h"

#include <optional>

namespace {

constexpr rational MinSideInches = rational::unreduced(1, 6);
constexpr rational MinFill = rational::unreduced(7, 10);
constexpr rational MaxShapeRatio = rational::unreduced(3, 2);
constexpr rational MaxPairTangent = rational::unreduced(1, 5);
constexpr rational MaxPairsDisagreement = rational::unreduced(5, 1000);

constexpr int PairSize = 2;

// The sides of a pair's squares differ by at most one part in so many.
constexpr int SideToleranceParts = 3;

// The gap between them is wider than that many squares.
constexpr int MinGapSquares = 5;

CPoint CenterOf(const CRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// At most 3/2 of the other, in whole numbers: 60 against 40 passes with 120 <= 120, and 61 fails.
bool IsNotMuchMore(int64_t value, int64_t other)
{
    return value * MaxShapeRatio.Denominator() <= other * MaxShapeRatio.Numerator();
}

// A solid shape has one run in each row, and one upright run in each column.
bool IsSolidSquare(const CCalcDustCA& area)
{
    const int64_t width = area.Bounds.Width();
    const int64_t height = area.Bounds.Height();
    // A pixel with no black one above it begins an upright run. A solid square of 40 x 40 has 1600
    // pixels and an overlap of 1560, which leaves 40 runs, one for each column.
    const int64_t uprightRuns = area.PixelCount - area.Overlap;
    const auto areAlike = [](int64_t first, int64_t second) {
        return IsNotMuchMore(first, second) && IsNotMuchMore(second, first);
    };
    return area.PixelCount * MinFill.Denominator() >= width * height * MinFill.Numerator() && areAlike(width, height)
           && IsNotMuchMore(area.RunCount, height) && IsNotMuchMore(uprightRuns, width)
           && areAlike(area.RunCount, uprightRuns);
}

bool AreSidesSimilar(int first, int second)
{
    return std::abs(first - second) <= std::max(first, second) / SideToleranceParts;
}

std::optional<rational> GetSquarePairTangent(CRect left, CRect right)
{
    if (!AreSidesSimilar(left.Width(), right.Width()) || !AreSidesSimilar(left.Height(), right.Height()))
        return std::nullopt;
    // Orders the pair from left to right. Squares that overlap sideways are swapped too, but their
    // gap is then negative and the next test rejects them.
    if (left.right >= right.left)
        std::swap(left, right);
    // Squares 40 pixels wide need a gap of more than 200. The gap also keeps the denominator of
    // the tangent above zero.
    if (right.left - left.right <= MinGapSquares * std::max(left.Width(), right.Width()))
        return std::nullopt;

    const rational tangent(CenterOf(right).y - CenterOf(left).y, CenterOf(right).x - CenterOf(left).x);
    return tangent.Abs() <= MaxPairTangent ? std::optional(tangent) : std::nullopt;
}

} // namespace

// At 300 dots per inch a side needs 50 pixels. The horizontal resolution sets the limit for both
// sides.
CBlackSquares::CBlackSquares(const CResolution& resolution)
    : m_hasSquarePixels(resolution.HasSquarePixels())
    , m_minSide(std::max((resolution.X * MinSideInches).Round(), 1))
{
}

void CBlackSquares::AddArea(const CCalcDustCA& area)
{
    if (area.Bounds.Width() < m_minSide || area.Bounds.Height() < m_minSide || !IsSolidSquare(area))
        return;

    m_squares.Add(area);
    // The number settles ties in height, since the sort itself is not stable.
    std::ranges::sort(m_squares, {},
                      [](const CConnectedArea& square) { return std::pair(CenterOf(square.Bounds).y, square.Number); });
    // Of five squares the middle one goes, at index 2. Whatever follows, it can no longer be among
    // the uppermost two or the lowest two.
    if (m_squares.Size() > 2 * PairSize)
        m_squares.RemoveAt(PairSize);
}

CBlackSquaresSkew CBlackSquares::GetSkew() const
{
    if (!m_hasSquarePixels)
        ImageFileLog << "CalculateGarbage: WARNING: Anisotropic resolution. Black squares skew may be incorrect!\r\n";

    const CBlackSquaresSkew skew = CalcBlackSquaresSkew();
    if (skew.Verdict != BlackSquaresVerdict::None) {
        ImageFileLog.Printf("CalculateGarbage: Black squares skew = %8.3f\r\n%s\r\n", skew.Tangent.ToDouble(),
                            skew.Verdict == BlackSquaresVerdict::Certain ? "certain" : "uncertain");
    }
    return skew;
}

CBlackSquaresSkew CBlackSquares::CalcBlackSquaresSkew() const
{
    const int count = m_squares.Size();
    if (count < PairSize)
        return {};

    // With two squares both calls measure the same pair, and with three they share the middle one.
    const auto upper = GetSquarePairTangent(m_squares[0].Bounds, m_squares[1].Bounds);
    const auto lower = GetSquarePairTangent(m_squares[count - 2].Bounds, m_squares[count - 1].Bounds);
    if (!upper && !lower)
        return {};

    // Two pairs that share a square do not confirm each other.
    if (!upper || !lower || count < 2 * PairSize)
        return {BlackSquaresVerdict::Uncertain, upper ? *upper : *lower};

    ImageFileLog.Printf("CalculateSkew : Upper black squares skew = %8.3f, lower = %8.3f.\r\n", upper->ToDouble(),
                        lower->ToDouble());
    // Tangents of 0.020 and 0.024 differ by 0.004, within the limit of 0.005, and give 0.022. With
    // 0.026 for the second, neither is used.
    if ((*upper - *lower).Abs() > MaxPairsDisagreement)
        return {};
    return {BlackSquaresVerdict::Certain, (*upper + *lower) / 2};
}
