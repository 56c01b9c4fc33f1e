// The skew comes from up to three estimates. The strokes of the text give the first. Pairs of black squares, which are
// printed on forms for this purpose, replace it when they are certain, or when the text does not speak against them.
// Ruled lines, which are the most precise but need a skew to be recognized by, have the last word.

#include "CalculateSkewPump.h"

#include "BlackSeparatorSkewCalculator.h"
#include "CalcDustAreaPump.h"
#include "CountStrokesPump.h"
#include "PointsFilterPump.h"
#include "SkewCalculator.h"
#include "StandardPumps.h"

namespace {

// Between the tangents of the strokes and of a single pair of squares.
constexpr rational MaxSquaresDisagreement = rational::unreduced(5, 1000);

// Across the whole page.
constexpr rational MinSeparatorDriftPixels = rational::unreduced(3, 2);

} // namespace

CCalculateSkewPump::CCalculateSkewPump(int width, int height, const CResolution& resolution, SkewMeasuringFlags flags)
    : m_flags(flags)
    , m_longerSide(std::max(width, height))
{
    m_strokeCounter = &Emplace<CCountStrokesPump>(width);
    if (HasAll(flags, SkewMeasuringFlags::Strokes))
        m_strokes = &Emplace<CSkewCalculator>(width, height, resolution);
    Emplace<CPointsFilterPump>(width);
    m_dust = &Emplace<CCalcDustAreaPump>(width, resolution);
    if (HasAll(flags, SkewMeasuringFlags::Separators))
        m_separators = &Emplace<CBlackSeparatorSkewCalculator>(width, height, resolution.X);
    else
        Emplace<CNullPump>();
}

CPageMeasurements CCalculateSkewPump::CalculateSkew()
{
    const int dustArea = m_dust->GetDustArea();
    CSkewEstimate skew = m_strokes != nullptr ? m_strokes->GetSkew() : CSkewEstimate{};
    if (HasAll(m_flags, SkewMeasuringFlags::BlackSquares))
        skew = WeighBlackSquares(skew);
    if (m_separators != nullptr)
        skew = RefineBySeparators(skew);
    return {skew, m_strokeCounter->LongestLine(), dustArea};
}

CSkewEstimate CCalculateSkewPump::WeighBlackSquares(const CSkewEstimate& strokes)
{
    const auto [verdict, tangent] = m_dust->GetBlackSquaresSkew();
    if (verdict == BlackSquaresVerdict::Certain)
        return {tangent};
    if (verdict == BlackSquaresVerdict::None || m_strokes == nullptr)
        return strokes;
    const bool isTaken = !strokes.IsReliable || (strokes.Tangent - tangent).Abs() <= MaxSquaresDisagreement;
    return isTaken ? CSkewEstimate{tangent} : strokes;
}

CSkewEstimate CCalculateSkewPump::RefineBySeparators(const CSkewEstimate& prior)
{
    const auto [tangent, hasWideSeparator] = m_separators->GetSeparatorsSkew(prior.Tangent);
    const bool isTrusted = prior.IsReliable || hasWideSeparator;
    if (isTrusted && tangent.Abs() * m_longerSide >= MinSeparatorDriftPixels)
        return {tangent, prior.IsReliable};
    return prior;
}
