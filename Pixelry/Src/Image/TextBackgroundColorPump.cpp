// The dominant colour is the fullest bin of a histogram in which a pixel weighs as much as the mask gives it to the
// text, or to the background. Grey is measured exactly, and colour to 4 bits a channel.

#include "TextBackgroundColorPump.h"

#include "ColorFormulas.h"
#include "ImageLog.h"
#include "PageLayout.h"
#include "PixelryTypes.h"
#include "RLELine.h"

namespace {

CImageLogListNode DetectColorHistogramLog(u"DetectColorHistogramLog", u"DetectColorHistogramLog.txt");

constexpr int GrayBins = 256;
constexpr int BinChannelBits = 4;
// Three channels of 4 bits give 12 bits, so 1 << 12 = 4096 bins, and a bin number fits the
// uint16_t of a line's bins.
constexpr int ColorBins = 1 << ColorPixelBytes * BinChannelBits;

// Of 255. A pixel on the edge of a stroke counts for the text and for the background.
constexpr int MinCountedShare = 64;

constexpr int GetBinCount(int channels)
{
    return channels == 1 ? GrayBins : ColorBins;
}

// The first channel is the bin's highest part, and the second its lowest.
constexpr uint16_t GetColorBin(const uint8_t* pixel)
{
    const auto part = [pixel](int channel) { return pixel[channel] >> (8 - BinChannelBits); };
    // The bytes 0x12, 0x34, 0xF6 keep their upper halves 1, 3 and 15, which are packed as first,
    // third, second: 0x1F3. GetBinColor must unpack them in the same order.
    return static_cast<uint16_t>(part(0) << 2 * BinChannelBits | part(2) << BinChannelBits | part(1));
}

constexpr COLORREF GetBinColor(int bin, int channels)
{
    if (channels == 1) {
        const uint8_t brightness = GrayToLuminance(static_cast<uint8_t>(bin));
        return RGB(brightness, brightness, brightness);
    }
    const auto channel = [bin](int part) {
        constexpr int MaxPart = (1 << BinChannelBits) - 1;
        // The factor is 255 / 15 = 17, so part 0 becomes 0, part 3 becomes 51 and part 15 becomes
        // 255. The full range is reached although the low bits are lost.
        return static_cast<uint8_t>((bin >> part * BinChannelBits & MaxPart) * (UINT8_MAX / MaxPart));
    };
    // Puts the channels back into their order in the line: bin 0x1F3 gives 17, 51 and 255.
    return RGB(channel(2), channel(0), channel(1));
}

// Fills one bin number for each pixel, and the size of bins sets how many pixels are read. A grey
// byte is its own bin, while a colour pixel is packed by GetColorBin.
void FindBins(const uint8_t* line, int channels, std::span<uint16_t> bins)
{
    if (channels == 1) {
        std::copy_n(line, bins.size(), bins.begin());
        return;
    }
    for (size_t x = 0; x < bins.size(); ++x)
        bins[x] = GetColorBin(line + x * ColorPixelBytes);
}

// The paper of a large page fills a bin, which then stays full.
void AddShare(uint32_t& count, int share)
{
    // A share of 63 is dropped and one of 64 adds 64. The sum is cut off at UINT32_MAX, because a
    // count that wrapped round to a small number would lose to a far rarer colour.
    if (share >= MinCountedShare)
        count += std::min<uint32_t>(share, UINT32_MAX - count);
}

void CountPixels(std::span<const uint16_t> bins, const uint8_t* mask, std::span<uint32_t> underBlack,
                 std::span<uint32_t> underWhite)
{
    for (size_t x = 0; x < bins.size(); ++x) {
        // A mask byte of 100 adds 100 under black and 155 under white. A byte of 200 adds 200
        // under black only, since the 55 that remain are below MinCountedShare.
        AddShare(underBlack[bins[x]], mask[x]);
        AddShare(underWhite[bins[x]], UINT8_MAX - mask[x]);
    }
}

// The last one wins a tie.
int FindFullestBin(std::span<const uint32_t> histogram)
{
    uint32_t largest = 0;
    for (const uint32_t count : histogram)
        largest = std::max(largest, count);
    // The search runs from the end, and base() points one past the bin it finds, hence the final -
    // 1. For the counts 5, 9, 9, 2 the result is 2. When all counts are 0 it is the last bin, the
    // value that the constructor gives to a zone not yet measured.
    return static_cast<int>(std::find(histogram.rbegin(), histogram.rend(), largest).base() - histogram.begin()) - 1;
}

void LogZoneHistogram(const char* title, std::span<const uint32_t> histogram)
{
    constexpr int CountsPerLine = 8;

    // Leaves before any text is built, as a colour histogram has 4096 counts to format.
    if (!DetectColorHistogramLog.IsEnabled())
        return;
    CStringExt text = Format("%s: \r\n", title);
    for (size_t bin = 0; bin < histogram.size(); ++bin)
        text += Format("%u\t%s", histogram[bin], (bin + 1) % CountsPerLine == 0 ? "\r\n" : "");
    DetectColorHistogramLog.Write(text + "\r\n");
}

} // namespace

// The walker gets its own copy of the zones, so the caller's spans are needed only during this
// call. Zones, flags and results share one index.
CTextBackgroundColorPump::CTextBackgroundColorPump(std::span<const CRegion> zones, std::span<const uint32_t> zoneFlags,
                                                   int width, int channels)
    : m_walker(CArray<CRegion>(zones), width)
    , m_width(width)
    , m_channels(channels)
{
    Assert(channels == 1 || channels == ColorPixelBytes);
    Assert(zoneFlags.size() == zones.size() && width <= MaxRLESize);
    Assert(std::ranges::none_of(zones, &CRegion::IsEmpty));

    // A zone that lies outside the page ends like one that counted no pixel.
    const int lastBin = GetBinCount(channels) - 1;
    for (const uint32_t flags : zoneFlags)
        m_zones.Add({(flags & LightOnDark) != 0, {}, {}, lastBin, lastBin});

    // One whole line is the least that each input has to offer, because a line is measured in one
    // go.
    SetInput(0, {.Minimum = width * channels});
    SetInput(1, {.Minimum = width});
}

void CTextBackgroundColorPump::Start()
{
    m_lineBins.SetSize(m_width);
    m_walker.Start();
    // The zones that the walker enters at its start need their histograms before the first line is
    // measured.
    FollowWalker();
}

ProcessResult CTextBackgroundColorPump::Process()
{
    const int lineBytes = m_width * m_channels;
    // Image and mask must advance together, so the input with fewer whole lines decides. With 5
    // image lines and 3 mask lines ready, 3 are measured and 2 image lines wait for their mask.
    const int lineCount = std::min(InputData(0, lineBytes) / lineBytes, InputData(1, m_width) / m_width);
    if (lineCount == 0)
        return ProcessResult::NothingMore;

    for (int line = 0; line < lineCount; ++line) {
        // The line is measured while the walker still stands on it. Only then does the walker move
        // on, and FollowWalker closes the zones it has left and gives histograms to the new ones,
        // ready for the next line.
        MeasureLine(InputPtr(0) + line * lineBytes, InputPtr(1) + line * m_width);
        m_walker.NextLine();
        FollowWalker();
    }
    // Consumed after the loop, because the offsets within it count from the first line of this
    // call.
    Consume(0, lineCount * lineBytes);
    Consume(1, lineCount * m_width);
    return ProcessResult::CallAgain;
}

void CTextBackgroundColorPump::End()
{
    for (ZoneHistograms& zone : m_zones) {
        // FinishZone moves the histograms out, so one that is still there marks a zone that was
        // open when the lines ended. The chosen bins stay in m_zones for GetZoneColors after the
        // buffers are freed.
        if (!zone.Background.IsEmpty())
            FinishZone(zone);
    }
    m_histogramPool.FreeBuffer();
    m_lineBins.FreeBuffer();
}

CZoneColors CTextBackgroundColorPump::GetZoneColors(int zone) const
{
    Assert(zone >= 0 && zone < m_zones.Size());
    return {GetBinColor(m_zones[zone].TextBin, m_channels), GetBinColor(m_zones[zone].BackgroundBin, m_channels)};
}

void CTextBackgroundColorPump::MeasureLine(const uint8_t* line, const uint8_t* mask)
{
    if (m_walker.Active().empty())
        return;

    // The bins are found once for the whole line and then shared by all the zones that cross it.
    FindBins(line, m_channels, m_lineBins);
    for (const int index : m_walker.Active()) {
        ZoneHistograms& zone = m_zones[index];
        const CRect span = m_walker.Span(index);
        // CountPixels puts the black share into its first histogram. In a light-on-dark zone black
        // is the background, so the two are swapped and Text still collects the colour of the
        // letters.
        CountPixels(std::span(m_lineBins).subspan(span.left, span.Width()), mask + span.left,
                    zone.IsInverse ? zone.Background : zone.Text, zone.IsInverse ? zone.Text : zone.Background);
    }
}

void CTextBackgroundColorPump::FollowWalker()
{
    // Zones that were left come first, so that those entered on the same line can take over their
    // histograms.
    for (const int index : m_walker.Left())
        FinishZone(m_zones[index]);
    for (const int index : m_walker.Entered()) {
        m_zones[index].Text = TakeHistogram();
        m_zones[index].Background = TakeHistogram();
    }
}

void CTextBackgroundColorPump::FinishZone(ZoneHistograms& zone)
{
    CHistogram text = std::move(zone.Text);
    CHistogram background = std::move(zone.Background);
    zone.TextBin = FindFullestBin(text);
    zone.BackgroundBin = FindFullestBin(background);
    LogZoneHistogram("TextHistogram", text);
    LogZoneHistogram("BackgroundHistogram", background);
    // The histograms go back with their old counts, which TakeHistogram clears before the next
    // use.
    m_histogramPool.Add(std::move(text));
    m_histogramPool.Add(std::move(background));
}

// Gives a histogram with every count at zero, reused from a finished zone if there is one. The
// pool thus grows with the zones that are open at the same time and not with all the zones of the
// page.
CTextBackgroundColorPump::CHistogram CTextBackgroundColorPump::TakeHistogram()
{
    if (m_histogramPool.IsEmpty())
        return CHistogram(GetBinCount(m_channels), 0);

    CHistogram histogram = std::move(m_histogramPool.Last());
    m_histogramPool.RemoveAt(m_histogramPool.Size() - 1);
    std::ranges::fill(histogram, 0);
    return histogram;
}
