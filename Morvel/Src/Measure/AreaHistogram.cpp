// The size of a page's dust.
//
// Specks are many and small, and they grow rarer with their size, until the dots and commas of the print set in. So
// the histogram of the sizes has a peak near zero and a valley after it, and that valley is the limit of the dust. A
// page without such a valley is taken to have no dust.

#include "AreaHistogram.h"

#include "Arithmetic.h"
#include "ImageLog.h"

#include <numeric>

namespace {

constexpr rational LargestAreaSquareInches = rational::unreduced(1, 900);
constexpr rational MaxPeakSquareInches = rational::unreduced(1, 10000);
constexpr rational MaxValleySquareInches = rational::unreduced(1, 3600);

// A page that was enlarged by repeating its pixels has only sizes that are multiples of 2, 4 or 8.
constexpr int MaxCommonDivisor = 8;

// A bucket is as wide as one pixel at this resolution.
constexpr int BucketResolution = 200;

// No scanner resolves more. A page that claims to is measured as if it had this resolution.
constexpr int MaxResolution = 20000;

// When more of the areas than this lie up to the valley, the valley has to be a deep one.
constexpr int MaxUsualDustPercent = 95;
constexpr int PeakToDeepValleyRatio = 5;
constexpr int MaxAreasPerSpeck = 15;

constexpr int MaxLoggedBarLength = 80;

rational PixelsPerSquareInch(const CResolution& resolution)
{
    if (!IsResolutionValid(resolution))
        GenCheck(ERR_DIVIDE_ZERO);
    constexpr int Most = MaxResolution * MaxResolution;
    return resolution.X.ToDouble() * resolution.Y.ToDouble() < Most ? resolution.X * resolution.Y : Most;
}

} // namespace

CAreaHistogram::CAreaHistogram(const CResolution& resolution)
    : m_pixelsPerSquareInch(PixelsPerSquareInch(resolution))
{
    m_counts = CArray<int64_t>(RoundUp(std::max(BucketOf(LargestAreaSquareInches), 1), MaxCommonDivisor) + 1, 0);
}

int CAreaHistogram::GetDustArea()
{
    MergeByCommonDivisor();
    MergeByResolution();
    if (ImageCalcDustLog.IsEnabled())
        LogAreaHistogram();

    const std::optional<int> valley = FindDustValley();
    if (!valley) {
        ImageFileLog << "CalculateGarbage: Garbage area not found.\r\n";
        return 0;
    }
    const int dustArea = m_scale * (*valley + 1) - 1;
    ImageFileLog.Printf("CalculateGarbage: Garbage area = %d\r\n", dustArea);
    return dustArea;
}

void CAreaHistogram::MergeByCommonDivisor()
{
    int divisor = MaxCommonDivisor;
    for (int size = 0; size < m_counts.Size(); ++size) {
        if (m_counts[size] != 0)
            divisor = std::gcd(divisor, size);
    }
    MergeHistogram(divisor);
}

void CAreaHistogram::MergeByResolution()
{
    const int64_t divisor =
        int64_t{m_pixelsPerSquareInch.Denominator()} * BucketResolution * BucketResolution * m_scale;
    MergeHistogram(static_cast<int>((m_pixelsPerSquareInch.Numerator() + divisor / 2) / divisor));
}

// The buckets after the last whole group are dropped.
void CAreaHistogram::MergeHistogram(int factor)
{
    if (factor <= 1)
        return;
    const int size = m_counts.Size() / factor;
    for (int bucket = 0; bucket < size; ++bucket) {
        const int64_t* const group = &m_counts[bucket * factor];
        m_counts[bucket] = std::accumulate(group, group + factor, int64_t{0});
    }
    m_counts.SetSize(size);
    m_scale *= factor;
}

void CAreaHistogram::LogAreaHistogram() const
{
    ImageCalcDustLog.Printf("Connected areas histogram:\r\nTotal number of areas = %lld\r\nScaled by %d\r\n\r\n",
                            static_cast<long long>(m_total), m_scale);
    for (int bucket = 0; bucket < m_counts.Size(); ++bucket) {
        const long long count = m_counts[bucket];
        const CStringExt bar(std::min<long long>(count, MaxLoggedBarLength), '*');
        ImageCalcDustLog.Printf("%5d : %5lld %s%s\r\n", bucket, count, bar.c_str(),
                                count > MaxLoggedBarLength ? ">" : "");
    }
    ImageCalcDustLog << "\r\n";
}

std::optional<int> CAreaHistogram::FindDustValley() const
{
    const int lastPeak = std::min(BucketOf(MaxPeakSquareInches), m_counts.Size() - 1);
    const int peak = static_cast<int>(std::max_element(m_counts.begin(), &m_counts[lastPeak] + 1) - m_counts.begin());
    if (m_counts[peak] == 0)
        return std::nullopt;

    const int lastValley = std::min(BucketOf(MaxValleySquareInches), m_counts.Size() - 2);
    int summit = peak;
    while (summit <= lastValley && m_counts[summit + 1] >= m_counts[summit])
        ++summit;
    int valleyEnd = summit;
    while (valleyEnd <= lastValley && m_counts[valleyEnd] > 0 && m_counts[valleyEnd + 1] <= m_counts[valleyEnd])
        ++valleyEnd;
    if (valleyEnd > lastValley || !IsDustValley(peak, valleyEnd))
        return std::nullopt;

    int valleyStart = valleyEnd;
    while (valleyStart > summit && m_counts[valleyStart - 1] == m_counts[valleyStart])
        --valleyStart;
    return (valleyStart + valleyEnd) / 2;
}

bool CAreaHistogram::IsDustValley(int peak, int valleyEnd) const
{
    const int64_t specks = std::accumulate(m_counts.begin() + 1, m_counts.begin() + valleyEnd + 1, int64_t{0});
    if (specks < MaxUsualDustPercent * m_total / 100)
        return true;
    if (m_counts[valleyEnd] >= m_counts[peak] / PeakToDeepValleyRatio)
        return false;
    return peak == 1 || specks > m_total / MaxAreasPerSpeck;
}

// Rounded up.
int CAreaHistogram::BucketOf(rational squareInches) const
{
    return static_cast<int>(
        CeilDiv(int64_t{m_pixelsPerSquareInch.Numerator()} * squareInches.Numerator(),
                int64_t{m_pixelsPerSquareInch.Denominator()} * squareInches.Denominator() * m_scale));
}
