// The skew of a page from its separators.
//
// The page is cut into upright bands. The centres of mass of a separator in two neighbouring bands give one slope, and
// the skew is the mean of all such slopes. It comes in steps of 1/10000 and reaches about 3 degrees. It needs two
// separators, each across five bands, which is some 1.2 to 2 inches.

#include "ConnectedAreasSkewCalculator.h"

#include "Arithmetic.h"
#include "ImageLog.h"
#include "WeightedSample.h"

#include <cmath>

namespace {

using Area = CConnectedAreaWithMassInfo;

constexpr rational BandWidthInches = rational::unreduced(2, 5);
constexpr rational MaxThicknessInches = rational::unreduced(1, 3);
constexpr rational MaxMeanThicknessInches = rational::unreduced(1, 5);

// A line nearer to the top or the bottom is likely to be the edge of the paper.
constexpr rational PageMarginInches = rational::unreduced(1, 5);

constexpr double MaxSlopeFromPrior = 0.1;
constexpr int MinSlopesPerArea = 4;
constexpr int MinSeparators = 2;
constexpr double MaxTangent = 0.05;
constexpr double MaxDeviation = 0.007;
constexpr int TangentDenominator = 10000;

struct CTurnedSize {
    int64_t Length;
    int64_t Thickness;
};

// The sides of the turned rectangle that has those bounds. The fourth powers of a tangent's terms fit in no integer.
CTurnedSize GetTurnedSize(const CRect& bounds, double tangent)
{
    const double cosine = 1 - tangent * tangent / 2;
    const double determinant = cosine * cosine - tangent * tangent;
    Assert(determinant != 0);
    return {std::llround((bounds.Width() * cosine - bounds.Height() * tangent) / determinant),
            std::llround((bounds.Height() * cosine - bounds.Width() * tangent) / determinant)};
}

double MeanOf(int64_t sum, int64_t count)
{
    return static_cast<double>(sum) / static_cast<double>(count);
}

CWeightedSample CollectAreaSlopes(const Area& area, double priorTangent)
{
    CWeightedSample slopes;
    for (int band = 0; band + 1 < Area::MaxBands; ++band) {
        const Area::CBandMass& left = area.Bands[band];
        const Area::CBandMass& right = area.Bands[band + 1];
        if (left.PixelCount == 0 || right.PixelCount == 0)
            continue;
        const double slope = (MeanOf(right.SumOfY, right.PixelCount) - MeanOf(left.SumOfY, left.PixelCount))
                             / (MeanOf(right.SumOfX, right.PixelCount) - MeanOf(left.SumOfX, left.PixelCount));
        if (std::abs(slope - priorTangent) < MaxSlopeFromPrior)
            slopes.Add(slope);
    }
    return slopes;
}

// 0 when the slopes are too steep or too scattered.
rational SlopesToTangent(const CWeightedSample& slopes)
{
    const double deviation = std::sqrt(slopes.Variance());
    if (std::abs(slopes.Mean()) > MaxTangent || deviation > MaxDeviation)
        return 0;
    ImageFileLog.Printf("CalculateSkew : Black separators skew = %8.3f\xB1%8.3f\r\n", slopes.Mean(), deviation);
    return {static_cast<int64_t>(slopes.Mean() * TangentDenominator), TangentDenominator};
}

} // namespace

CConnectedAreasSkewCalculator::CConnectedAreasSkewCalculator(int width, int height, rational xResolution)
    : CRLELinePump(width, OutputMode::InPlace)
    , m_height(height)
    , m_xResolution(xResolution)
    , m_bandWidth(std::max((xResolution * BandWidthInches).Ceil(), CeilDiv(width, Area::MaxBands)))
    , m_labeller(width)
{
}

CSeparatorsSkew CConnectedAreasSkewCalculator::GetSeparatorsSkew(rational priorTangent)
{
    m_labeller.Finish(*this);
    std::ranges::sort(m_longAreas, {}, &Area::Number);

    CSeparatorsSkew skew;
    CWeightedSample slopes;
    int separatorCount = 0;
    for (const Area& area : m_longAreas) {
        const CWeightedSample areaSlopes = CollectAreaSlopes(area, priorTangent.ToDouble());
        if (areaSlopes.Count() < MinSlopesPerArea || !IsSeparatorCandidate(area, priorTangent))
            continue;
        slopes += areaSlopes;
        ++separatorCount;
        skew.HasWideSeparator |= area.Bounds.Width() > Width() / 2;
    }
    if (separatorCount >= MinSeparators)
        skew.Tangent = SlopesToTangent(slopes);
    return skew;
}

void CConnectedAreasSkewCalculator::AddRunToArea(Area& area, CRun run, int y, int) const
{
    for (int start = run.Start, band = start / m_bandWidth; start < run.End; ++band) {
        const int end = std::min<int>(run.End, (band + 1) * m_bandWidth);
        const int64_t length = end - start;
        Area::CBandMass& mass = area.Bands[band];
        mass.SumOfX += (start + end - 1) * length / 2;
        mass.SumOfY += y * length;
        mass.PixelCount += length;
        start = end;
    }
}

void CConnectedAreasSkewCalculator::JoinAreas(Area& area, const Area& joined) const
{
    for (int band = 0; band < Area::MaxBands; ++band) {
        area.Bands[band].SumOfX += joined.Bands[band].SumOfX;
        area.Bands[band].SumOfY += joined.Bands[band].SumOfY;
        area.Bands[band].PixelCount += joined.Bands[band].PixelCount;
    }
}

void CConnectedAreasSkewCalculator::CloseArea(const Area& area)
{
    const int edgesCrossed = (area.Bounds.right - 1) / m_bandWidth - area.Bounds.left / m_bandWidth;
    if (edgesCrossed >= MinSlopesPerArea)
        m_longAreas.Add(area);
}

CRun* CConnectedAreasSkewCalculator::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    return ObserveLines(lines, output, lineCount,
                        [this](std::span<const CRun> runs) { m_labeller.LabelLine(runs, *this); });
}

bool CConnectedAreasSkewCalculator::IsSeparatorCandidate(const Area& area, rational tangent) const
{
    const rational drift = area.Bounds.Width() * tangent;
    const rational margin = m_xResolution * PageMarginInches;
    if (area.Bounds.top + drift <= margin || area.Bounds.bottom - drift >= m_height - margin)
        return false;

    const auto [length, thickness] = GetTurnedSize(area.Bounds, tangent.ToDouble());
    return length >= 1 && thickness >= 1 && thickness <= m_xResolution * MaxThicknessInches
           && rational(area.PixelCount, length) <= m_xResolution * MaxMeanThicknessInches;
}
