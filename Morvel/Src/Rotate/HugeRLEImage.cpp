// The transposition never looks at a pixel that has the colour of the one above it. Where line y differs from the line
// before, a run of that column begins or ends at y, and beginnings and ends alternate. A first pass counts these edges
// for each column, which places the new lines; a second one writes them. Time grows with the runs of the source and of
// the result.

#include "HugeRLEImage.h"

namespace {

// A full image grows by one part in so many of its size.
constexpr int GrowthDivisor = 3;

constexpr int EdgesPerRun = 2;

// Calls visit(y, run) for the columns in which line y differs from the line above. All is white around the image.
template<class Visit>
void VisitChanges(const CHugeRLEImage& image, Visit visit)
{
    CArray<CRun> changes(MaxRLELineRuns(image.Width()));
    RLELine above = &RLETerminator;
    RLELine line = image.Lines();
    for (int y = 0; y <= image.Height(); ++y) {
        if (y == image.Height())
            line = &RLETerminator;
        const CRun* const terminator = RLELineXor(above, line, changes.Data()) - 1;
        for (const CRun* run = changes.Data(); run != terminator; ++run)
            visit(y, *run);
        above = std::exchange(line, RLENextLine(line));
    }
}

// Where each transposed line begins, and where the last one ends, counted in edges.
CArray<uint32_t> PlaceColumns(const CHugeRLEImage& image)
{
    CArray<int32_t> steps(image.Width() + 1, 0);
    VisitChanges(image, [&steps](int, CRun run) {
        ++steps[run.Start];
        --steps[run.End];
    });

    CArray<uint32_t> starts(image.Width() + 1, 0);
    int32_t edgeCount = 0;
    for (int x = 0; x < image.Width(); ++x) {
        edgeCount += steps[x];
        starts[x + 1] = starts[x] + edgeCount + EdgesPerRun;
    }
    return starts;
}

} // namespace

CHugeRLEImage::CHugeRLEImage(int width, int64_t sizeBytes, int64_t limitBytes)
    : m_memory(limitBytes)
    , m_limitBytes(limitBytes)
    , m_sizeBytes(sizeBytes)
    , m_width(width)
{
    Assert(width >= 1 && width <= MaxRLESize);
    Assert(sizeBytes >= 1 && sizeBytes <= limitBytes);
    m_memory.Commit(sizeBytes);
}

std::span<const uint8_t> CHugeRLEImage::Bytes() const
{
    return {reinterpret_cast<const uint8_t*>(m_memory.Data()), static_cast<size_t>(m_usedBytes)};
}

CRun* CHugeRLEImage::AddLines(int lineCount, int64_t bytes)
{
    Assert(lineCount <= MaxRLESize - m_height);
    if (m_usedBytes + bytes > m_sizeBytes)
        Grow(m_usedBytes + bytes);
    CRun* const lines = reinterpret_cast<CRun*>(m_memory.Data() + m_usedBytes);
    m_usedBytes += bytes;
    m_height += lineCount;
    return lines;
}

void CHugeRLEImage::Grow(int64_t neededBytes)
{
    if (neededBytes > m_limitBytes)
        GenCheck(ERR_MORVL_HUGERLEIMAGE_OVERFLOW);
    const int64_t sizeBytes = std::clamp(m_sizeBytes + m_sizeBytes / GrowthDivisor, neededBytes, m_limitBytes);
    m_memory.Commit(sizeBytes);
    m_sizeBytes = sizeBytes;
}

std::unique_ptr<CHugeRLEImage> TransposeToHugeRLE(const CHugeRLEImage& source)
{
    CArray<uint32_t> places = PlaceColumns(source);
    const int64_t bytes = int64_t{places.Last()} / EdgesPerRun * RunBytes;
    auto result = std::make_unique<CHugeRLEImage>(source.Height(), bytes, bytes);
    CRun* const runs = result->AddLines(source.Width(), bytes);

    uint16_t* const edges = reinterpret_cast<uint16_t*>(runs);
    VisitChanges(source, [edges, next = places.Data()](int y, CRun run) {
        for (int x = run.Start; x < run.End; ++x)
            edges[next[x]++] = static_cast<uint16_t>(y);
    });
    for (int x = 0; x < source.Width(); ++x)
        runs[places[x] / EdgesPerRun] = RLETerminator;
    return result;
}
