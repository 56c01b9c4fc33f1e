/*
 * Repaints points inside zones while lines stream through, in place where possible. The base pump
 * walks the zones line by line: it asks PrepareLine whether the line can be handled, copies it if
 * necessary, and calls RepaintSpan for each active zone. One derived pump finds the points in a
 * run-length mask from a second input and widens them by a radius, for which it must read mask
 * lines ahead. The other classifies the pixels of the line itself before any zone has painted on
 * it.
 */
#include "ColorZonePumps.h"

#include "IntervalList.h"
#include "PageLayout.h"

#include <cstring>

namespace {

// A level of exactly 127 counts as dark on grey lines and on colour lines alike, since both
// comparisons in ClassifyPoints are strict.
constexpr uint8_t MiddleLevel = 127;

// Keeps the order of the zones, because the walker's zone numbers are used as indexes into
// m_zones.
CArray<CRegion> GetRegions(std::span<const ColorZone> zones)
{
    CArray<CRegion> regions;
    for (const ColorZone& zone : zones)
        regions.Add(zone.Rectangles);
    return regions;
}

// Paints the pixels of the interval that lie within the radius of a run.
void PaintNearRuns(uint8_t* line, int channels, const CInterval& interval, std::span<const CRun> runs, int radius)
{
    // The runs must be in ascending order. With radius 2 and an interval from 10 to 20, a run
    // ending at 8 is skipped, as it reaches only to 10. One ending at 9 reaches to 11, so pixel 10
    // is painted.
    auto run = std::ranges::upper_bound(runs, interval.Start - radius, {}, [](CRun each) { return int{each.End}; });
    for (; run != runs.end() && run->Start - radius < interval.End; ++run) {
        const int start = std::max(run->Start - radius, interval.Start);
        const int end = std::min(run->End + radius, interval.End);
        PaintInterval(line, channels, {start, end, interval.Value});
    }
}

// The first channel decides: darkness on grey lines, red or luminance on the others.
void ClassifyPoints(const uint8_t* line, int channels, std::span<ZonePoints> points)
{
    for (size_t x = 0; x < points.size(); ++x) {
        const bool isLight = channels == 1 ? line[x] < MiddleLevel : line[x * ColorPixelBytes] > MiddleLevel;
        points[x] = isLight ? ZonePoints::Light : ZonePoints::Dark;
    }
}

} // namespace

CColorZonesPump::CColorZonesPump(std::span<const ColorZone> zones, int width, int channels)
    : m_walker(GetRegions(zones), width)
    , m_zones(zones)
    , m_width(width)
    , m_channels(channels)
{
    Assert(channels == 1 || channels == ColorPixelBytes);
    SetInput(0, {.Minimum = width * channels});
    SetOutput(0, {.Minimum = width * channels});
    SetInPlace();
}

ProcessResult CColorZonesPump::Process()
{
    const size_t lineBytes = m_width * m_channels;
    const auto [input, output] = GetInPlaceBlock(static_cast<int>(lineBytes));

    size_t done = 0;
    // PrepareLine sees the line before it is repainted. When it refuses, the loop stops with the
    // walker still on that line, and the next call tries it again.
    for (; done < input.size() && PrepareLine(input.subspan(done, lineBytes)); done += lineBytes) {
        uint8_t* const line = output + done;
        // When the blocks coincide, the line is already in place.
        if (output != input.data())
            std::memmove(line, &input[done], lineBytes);
        // Zones are painted in the order of Active, so a later one covers an earlier one where
        // they overlap.
        for (const int zone : m_walker.Active()) {
            if (const CRect span = m_walker.Span(zone); !span.IsEmpty())
                RepaintSpan(line, span, m_zones[zone]);
        }
        m_walker.NextLine();
    }
    if (done == 0)
        return ProcessResult::NothingMore;

    Consume(0, static_cast<int64_t>(done));
    Commit(0, static_cast<int64_t>(done));
    return ProcessResult::CallAgain;
}

// The maximum of an empty range is undefined, which is why there must be a zone.
CChangeColorPointPump::CChangeColorPointPump(std::span<const ColorZone> zones, int width, int channels)
    : CColorZonesPump(zones, width, channels)
    , m_maxRadius(std::ranges::max(zones, {}, &ColorZone::Radius).Radius)
{
    Assert(std::ranges::all_of(zones, [](const ColorZone& zone) { return zone.Radius >= 0; }));
    SetInput(1, {.Minimum = MaxRLELineBytes(width), .Granularity = RunBytes});
}

void CChangeColorPointPump::Start()
{
    CColorZonesPump::Start();
    m_maskRing.SetSize(2 * int64_t{m_maxRadius} + 1);
    m_maskLinesRead = 0;
}

bool CChangeColorPointPump::PrepareLine(std::span<const uint8_t>)
{
    while (m_maskLinesRead <= Walker().Line() + m_maxRadius) {
        // Without a further mask line, the current line can go ahead only if the mask's producer
        // has finished, as at the bottom of the page. Otherwise it waits.
        if (!ReadMaskLine())
            return HasProducerFinished(1);
    }
    return true;
}

bool CChangeColorPointPump::ReadMaskLine()
{
    const std::span<const CRun> waiting = AsRuns(GetInputBlock(1, RunBytes));
    const CRun* const end = RLESkipLines(waiting, 1);
    if (end == nullptr)
        return false;

    CMaskLine& mask = m_maskRing[m_maskLinesRead++ % m_maskRing.Size()];
    mask.Black.DeleteAll();
    // The last run before end is the terminator, which would otherwise be taken for a black run.
    mask.Black.Append({waiting.data(), end - 1});
    // The array is first given room for the longest possible line, then cut to the runs actually
    // written, less the terminator.
    mask.White.SetSize(MaxRLELineRuns(Width()));
    mask.White.SetSize(RLEInvertLines(waiting.data(), mask.White.Data(), Width(), 1) - mask.White.Data() - 1);
    Consume(1, RLEBytes(waiting.data(), end));
    return true;
}

// At the top and the bottom of the page, the mask lines that exist decide.
void CChangeColorPointPump::RepaintSpan(uint8_t* line, const CRect& span, const ColorZone& zone) const
{
    const int bottom = std::min(span.bottom + zone.Radius, m_maskLinesRead);
    for (int y = std::max(span.top - zone.Radius, 0); y < bottom; ++y) {
        const CMaskLine& mask = m_maskRing[y % m_maskRing.Size()];
        PaintNearRuns(line, Channels(), {span.left, span.right, zone.Color},
                      zone.Points == ZonePoints::Dark ? mask.Black : mask.White, zone.Radius);
    }
}

CChangeBWPointsPump::CChangeBWPointsPump(std::span<const ColorZone> zones, int width, int channels)
    : CColorZonesPump(zones, width, channels)
    , m_points(width)
{
    Assert(channels != 1 || std::ranges::all_of(zones, IsGray, &ColorZone::Color));
}

bool CChangeBWPointsPump::PrepareLine(std::span<const uint8_t> line)
{
    // Without an active zone RepaintSpan is not called, so the old contents of m_points do no
    // harm.
    if (!Walker().Active().empty())
        ClassifyPoints(line.data(), Channels(), m_points);
    return true;
}

void CChangeBWPointsPump::RepaintSpan(uint8_t* line, const CRect& span, const ColorZone& zone) const
{
    const ZonePoints* const points = m_points.Data();
    const ZonePoints* const last = points + span.right;
    // Paints each unbroken stretch of matching points at once. For dark points in a span of dark,
    // dark, light, dark, light, these are 0 to 2 and 3 to 4.
    for (const ZonePoints* start = std::find(points + span.left, last, zone.Points); start != last;) {
        const ZonePoints* const end = std::find_if(start, last, [&](ZonePoints each) { return each != zone.Points; });
        PaintInterval(line, Channels(), {static_cast<int>(start - points), static_cast<int>(end - points), zone.Color});
        start = std::find(end, last, zone.Points);
    }
}
