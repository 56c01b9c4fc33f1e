// The skew of a page from its text.
//
// Down a narrow column, the number of strokes in a line rises and falls with the lines of print. The next column shows
// the same pattern, moved by the skew. So each pair of neighbouring columns yields the shift at which their patterns
// differ least, to a fraction of a line, and the weighted mean of those shifts over the column width is the tangent.
//
// The result comes in steps of 1/2000. Shifts are tried up to a tenth of the column width, which is about 5 degrees.
// At least four columns must hold text.

#include "SkewCalculator.h"

#include "ImageLog.h"
#include "WeightedSample.h"

#include <cmath>
#include <optional>

namespace {

constexpr int TangentDenominator = 2000;
constexpr int MinColumnStrokes = 50;
constexpr int MinGoodColumns = 4;
constexpr int MinGoodColumnsPercent = 60;

// Rising and sinking shifts that lie this far apart have locked on to different lines of print.
constexpr int ClusterDistanceLines = 8;

// A shift is an outlier when it is further from the mean than that many times the variance.
constexpr double OutlierVariances = 4;

// These are variances of the tangent.
constexpr double VarianceForSecondPass = 1e-5;
constexpr double MaxVariance = 5e-5;
constexpr double NegligibleVariance = 5e-6;

constexpr double NegligibleTangent = 0.005;

struct CColumnShift {
    double Lines;
    double Weight;
};

struct CShiftCluster {
    CWeightedSample Sample;
    CArray<CColumnShift> Shifts;

    void Add(CColumnShift shift)
    {
        Sample.Add(shift.Lines, shift.Weight);
        Shifts.Add(shift);
    }

    void Merge(const CShiftCluster& other)
    {
        Sample += other.Sample;
        Shifts.Append(other.Shifts);
    }
};

struct CShiftClusters {
    CShiftCluster Sinking;
    CShiftCluster Rising;
};

bool HasText(const CStrokeProfiles& profiles, int column)
{
    return profiles.StrokeCount(column) >= MinColumnStrokes;
}

// Walks downhill to the nearest minimum of the differences and fits a parabola there. The sharper that is, the more
// the shift weighs.
std::optional<CColumnShift> FindBestShift(const CStrokeProfiles& profiles, int column, double startShift)
{
    const auto difference = [&](int lines) { return profiles.Difference(column, lines); };
    const auto isInRange = [&](int lines) { return std::abs(lines) < profiles.MaxShift(); };

    int shift = static_cast<int>(startShift);
    if (!isInRange(shift))
        return std::nullopt;
    const int direction = difference(shift - 1) <= difference(shift) ? -1 : 1;
    while (difference(shift + direction) < difference(shift)) {
        shift += direction;
        if (!isInRange(shift))
            return std::nullopt;
    }

    const auto slope = static_cast<double>(difference(shift + 1) - difference(shift - 1));
    const auto curvature = static_cast<double>(difference(shift + 1) - 2 * difference(shift) + difference(shift - 1));
    if (curvature == 0)
        return std::nullopt;
    return CColumnShift{shift - slope / (2 * curvature), curvature * curvature};
}

// Each search starts from what the columns to its left have shown.
void AddColumnShift(const CStrokeProfiles& profiles, int column, CShiftClusters& clusters)
{
    auto& [sinking, rising] = clusters;
    const double sinkingStart = std::trunc(sinking.Sample.Mean());
    const double risingStart = std::trunc(rising.Sample.Mean());
    if (sinkingStart - risingStart > ClusterDistanceLines) {
        if (const auto shift = FindBestShift(profiles, column, sinkingStart); shift && shift->Lines >= 0)
            sinking.Add(*shift);
        if (const auto shift = FindBestShift(profiles, column, risingStart); shift && shift->Lines <= 0)
            rising.Add(*shift);
        return;
    }

    CWeightedSample all = sinking.Sample;
    all += rising.Sample;
    if (const auto shift = FindBestShift(profiles, column, all.Mean()))
        (shift->Lines >= 0 ? sinking : rising).Add(*shift);
}

CShiftClusters CollectColumnShifts(const CStrokeProfiles& profiles)
{
    CShiftClusters clusters;
    for (int column = 0; column < profiles.ColumnCount() - 1; ++column) {
        if (HasText(profiles, column))
            AddColumnShift(profiles, column, clusters);
        else
            ImageFileLog.Printf("CalculateSkew : Skipping empty column #%d.\r\n", column);
    }
    return clusters;
}

CShiftCluster ChooseCluster(CShiftClusters clusters)
{
    auto& [sinking, rising] = clusters;
    if (sinking.Sample.Mean() - rising.Sample.Mean() >= ClusterDistanceLines)
        return std::move(sinking.Sample.Weight() > rising.Sample.Weight() ? sinking : rising);
    sinking.Merge(rising);
    return std::move(sinking);
}

CWeightedSample RejectOutliers(const CShiftCluster& cluster)
{
    const CWeightedSample& all = cluster.Sample;
    CWeightedSample kept;
    for (const CColumnShift& shift : cluster.Shifts) {
        if (std::abs(shift.Lines - all.Mean()) <= OutlierVariances * all.Variance())
            kept.Add(shift.Lines, shift.Weight);
    }
    ImageFileLog.Printf("SKEW : Pass 2 : source dispersion = %8.3f new dispersion = %8.3f\r\n", all.Variance(),
                        kept.Variance());
    return kept;
}

bool HasEnoughColumns(const CStrokeProfiles& profiles, int goodPairs)
{
    int textColumns = 0;
    for (int column = 0; column < profiles.ColumnCount(); ++column)
        textColumns += HasText(profiles, column);
    return goodPairs >= MinGoodColumns && textColumns >= MinGoodColumns
           && goodPairs * 100 / (textColumns - 1) >= MinGoodColumnsPercent;
}

// The shifts, in lines, of the pairs of columns that count.
CWeightedSample EstimateShift(const CStrokeProfiles& profiles)
{
    const CShiftCluster cluster = ChooseCluster(CollectColumnShifts(profiles));
    const CWeightedSample& all = cluster.Sample;
    const double columnWidth = profiles.ColumnWidth();
    if (all.Variance() <= columnWidth * columnWidth * VarianceForSecondPass)
        return all;

    const CWeightedSample kept = RejectOutliers(cluster);
    if (kept.Count() > all.Count() / 2 && kept.Count() < all.Count() && HasEnoughColumns(profiles, kept.Count()))
        return kept;
    ImageFileLog << "CalculateSkew : Pass 2 rejected.\r\n";
    return all;
}

// Whether the scatter of the columns is below the tolerance, or does not matter.
bool DoColumnsAgree(double tangent, double variance, double tolerance)
{
    return std::abs(tangent) <= NegligibleTangent || variance < std::max(tolerance * tolerance, NegligibleVariance);
}

} // namespace

CSkewCalculator::CSkewCalculator(int width, int height, const CResolution& resolution)
    : CRLELinePump(width, OutputMode::InPlace)
    , m_profiles(width, height, resolution)
{
}

void CSkewCalculator::Start()
{
    m_profiles.Clear();
}

CSkewEstimate CSkewCalculator::GetSkew() const
{
    const int columnWidth = m_profiles.ColumnWidth();
    if (columnWidth == 0)
        return {};

    const CWeightedSample shifts = EstimateShift(m_profiles);
    const double tangent = shifts.Mean() / columnWidth;
    const double variance = shifts.Variance() / (static_cast<double>(columnWidth) * columnWidth);
    const int pairCount = m_profiles.ColumnCount() - 1;
    ImageFileLog.Printf("CalculateSkew : skew = %8.3f\xB1%8.3f, %d bad columns of %d, column width = %d\r\n", tangent,
                        std::sqrt(variance), pairCount - shifts.Count(), pairCount, columnWidth);

    if (!HasEnoughColumns(m_profiles, shifts.Count()) || variance >= MaxVariance
        || !DoColumnsAgree(tangent, variance, tangent)) {
        ImageFileLog << "CalculateSkew : WARNING: Result not reliable. Returning 0.\r\n";
        return {.Tangent = 0, .IsReliable = false};
    }

    const bool isReliable = DoColumnsAgree(tangent, variance, tangent / 2);
    if (!isReliable)
        ImageFileLog << "CalculateSkew : Need column skew correction.\r\n";
    return {rational(std::llround(tangent * TangentDenominator), TangentDenominator), isReliable};
}

CRun* CSkewCalculator::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    return ObserveLines(lines, output, lineCount, [this](std::span<const CRun> runs) { m_profiles.AddLine(runs); });
}
