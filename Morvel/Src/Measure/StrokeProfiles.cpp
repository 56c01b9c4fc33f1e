#include "StrokeProfiles.h"

#include "Arithmetic.h"
#include "Vectorized.h"

namespace {

constexpr rational MinColumnWidthInches = rational::unreduced(1, 3);
constexpr rational MaxColumnWidthInches = 1;
constexpr rational MaxShiftPerPixel = rational::unreduced(1, 10);
constexpr int MinColumns = 3;
constexpr int MaxColumns = 100;
constexpr int MaxShiftLines = 30;
constexpr int MinStrokePixels = 2;

// A page gets that many columns, divided by its height in inches: each then has about the same area.
constexpr int TotalColumnInches = 200;

// The pixels beyond the last column count in one more, and a run that begins there may spill into another.
constexpr int SpareColumns = 2;

// The pairs of columns are compared in whole vectors; the surplus is never read.
constexpr int VectorLanes = 8;

int FirstColumnWidth(int width, int height, const CResolution& resolution)
{
    if (resolution.Y == 0)
        GenCheck(ERR_DIVIDE_ZERO);
    const int128 numerator = int128{width} * height * resolution.Y.Denominator();
    const int128 denominator = int128{TotalColumnInches} * resolution.Y.Numerator();
    const int128 wanted = (numerator + denominator / 2) / denominator;
    const int least = (resolution.X * MinColumnWidthInches).Round();
    const int most = (resolution.X * MaxColumnWidthInches).Round();
    return std::max(static_cast<int>(std::clamp<int128>(wanted, least, most)), 1);
}

// Adds |left[i] - right[i + 1]| to sums[i].
void AddDifferences(const int32_t* __restrict left, const int32_t* __restrict right, uint32_t* __restrict sums,
                    int vectorCount)
{
    for (int i = 0; i < vectorCount * VectorLanes; ++i)
        sums[i] += std::abs(left[i] - right[i + 1]);
}

// The rows of a ring of profiles. The newest is that of the line, and each shift up to the given one reaches an
// earlier line.
struct CProfileRing {
    const int32_t* Rows;
    int RowSize;
    int RowCount;
    int Newest;

    const int32_t* Row(int age) const
    {
        return Rows + (Newest >= age ? Newest - age : Newest - age + RowCount) * RowSize;
    }
};

// Adds the differences of the newest line with itself to the middle row of sums, and with each earlier line to the rows
// of its shift on either side, in one call.
VECTORIZED void AddLineDifferences(const CProfileRing& ring, int shiftCount, uint32_t* middleRow, int vectorCount)
{
    const int32_t* const line = ring.Row(0);
    AddDifferences(line, line, middleRow, vectorCount);
    for (int shift = 1; shift <= shiftCount; ++shift) {
        const int32_t* const earlier = ring.Row(shift);
        AddDifferences(line, earlier, middleRow - shift * ring.RowSize, vectorCount);
        AddDifferences(earlier, line, middleRow + shift * ring.RowSize, vectorCount);
    }
}

} // namespace

CStrokeProfiles::CStrokeProfiles(int width, int height, const CResolution& resolution)
    : m_columnOfPixel(width)
{
    const int workingWidth = std::max(width, (resolution.X * MinColumnWidthInches).Ceil());
    const int firstWidth = FirstColumnWidth(workingWidth, height, resolution);
    m_columnCount = std::clamp(CeilDiv(workingWidth, firstWidth), MinColumns, MaxColumns);
    m_columnWidth = workingWidth / m_columnCount;
    m_maxShift = std::min((m_columnWidth * MaxShiftPerPixel).Round(), MaxShiftLines);
    m_rowSize = RoundUp(m_columnCount, VectorLanes) + SpareColumns;

    for (int x = 0; x < width; ++x)
        m_columnOfPixel[x] = m_columnWidth > 0 ? std::min(x / m_columnWidth, m_columnCount) : m_columnCount;
    m_profiles.SetSize(RowStart(m_maxShift + 1));
    m_differences.SetSize(RowStart(2 * m_maxShift + 1));
    m_strokeCounts.SetSize(m_columnCount);
    Clear();
}

void CStrokeProfiles::Clear()
{
    m_lineCount = 0;
    std::ranges::fill(m_differences, 0);
    std::ranges::fill(m_strokeCounts, 0);
}

void CStrokeProfiles::AddLine(std::span<const CRun> runs)
{
    const int y = m_lineCount++;
    int32_t* const profile = Profile(y);
    CountStrokes(runs, profile);
    for (int column = 0; column < m_columnCount; ++column)
        m_strokeCounts[column] += profile[column];

    const CProfileRing ring{m_profiles.Data(), m_rowSize, m_maxShift + 1, y % (m_maxShift + 1)};
    AddLineDifferences(ring, std::min(m_maxShift, y), &m_differences[RowStart(m_maxShift)],
                       CeilDiv(m_columnCount - 1, VectorLanes));
}

// A run is split at the first edge that it crosses, so even a long one counts in two columns at most.
void CStrokeProfiles::CountStrokes(std::span<const CRun> runs, int32_t* profile) const
{
    std::fill_n(profile, m_rowSize, 0);
    const int columnWidth = m_columnWidth;
    for (const CRun run : runs) {
        const int column = m_columnOfPixel[run.Start];
        const int edge = (column + 1) * columnWidth;
        profile[column] += std::min<int>(run.End, edge) - run.Start >= MinStrokePixels;
        profile[column + 1] += run.End - edge >= MinStrokePixels;
    }
}
