/*
 * Builds test pages and converts them between plain samples and the line formats that pumps
 * exchange. ToLines and FromLines choose the conversion by colour type: bilevel pages are encoded
 * as runs or packed bits, while other types pass through unchanged. The generators draw from
 * seeded engines, so a test sees the same page on every run. A complaint about bad data is thrown
 * as std::runtime_error, which ends the test wherever the conversion was called.
 */
#include "Pixels.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// This pair stands where a run would and ends each line, even one without runs.
constexpr int TerminatorStart = 0x7FFF;
constexpr int TerminatorEnd = 0xFFFF;

// The low byte goes first: 300, or 0x012C, becomes 0x2C, 0x01. Higher bits are dropped, so a
// coordinate must fit in 16 bits.
void AppendWord(Bytes& bytes, int word)
{
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

void Require(bool condition, const char* complaint)
{
    if (!condition)
        throw std::runtime_error(complaint);
}

// A letter is a few strokes on the edges of its box; some rise above the line or hang below it.
void DrawLetter(CPixels& page, int left, int baseline, int width, std::minstd_rand& random)
{
    constexpr int Stroke = 4;
    constexpr int BodyHeight = 21;
    constexpr int StemHeight = 10;
    const int top = baseline - BodyHeight;
    const int right = left + width;
    // One draw settles the whole shape. A quarter of the letters rise and one in eleven hangs. Two
    // bits each decide on the right and the bottom stroke, which are left out when both bits are
    // zero, again in a quarter of the cases.
    const unsigned shape = random() >> 8;
    const int rise = shape % 4 == 0 ? StemHeight : 0;
    const int hang = shape % 11 == 0 ? StemHeight : 0;

    page.Fill({left, top - rise, left + Stroke, baseline + hang}, CPixels::Black);
    // The strokes stop one pixel short of each other at the right, which leaves the outer corners
    // there notched.
    page.Fill({left, top, right - 1, top + Stroke - 1}, CPixels::Black);
    if ((shape & 0x30) != 0)
        page.Fill({right - Stroke, top + 1, right, baseline - 1}, CPixels::Black);
    if ((shape & 0xC0) != 0)
        page.Fill({left, baseline - Stroke + 1, right - 1, baseline}, CPixels::Black);
}

CPixels Turned(const CPixels& page, double slope)
{
    // The slope is the tangent of the angle: 0.75 gives a cosine of 1 / 1.25 = 0.8 and a sine of
    // 0.6.
    const double cosine = 1 / std::hypot(1, slope);
    const double sine = slope * cosine;
    const double middleX = page.Width / 2.0;
    const double middleY = page.Height / 2.0;
    CPixels turned(page.Width, page.Height);
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            const double dx = x + 0.5 - middleX;
            const double dy = y + 0.5 - middleY;
            // Each target pixel looks back to its source, so the turned page has no holes. With
            // slope 0.75, the target 100 right of the middle and 75 below it reads from the middle
            // row, which is how lines come to sink to the right. Whatever falls outside the source
            // stays white.
            if (page.IsBlack(int(middleX + dx * cosine + dy * sine), int(middleY - dx * sine + dy * cosine)))
                turned.At(x, y) = CPixels::Black;
        }
    }
    return turned;
}

} // namespace

CPixels::CPixels(int width, int height, int channels, uint8_t fill)
    : CPixels(width, height, channels, Bytes(size_t(width) * height * channels, fill))
{
}

CPixels::CPixels(int width, int height, int channels, Bytes samples)
    : Width(width)
    , Height(height)
    , Channels(channels)
    , Samples(std::move(samples))
{
    // This checks the member, since the parameter has been moved from. At relies on the size being
    // exact.
    Require(Samples.size() == size_t(width) * height * channels, "The samples do not fill the page.");
}

void CPixels::Fill(const CRect& rect, uint8_t value)
{
    const CRect inside = IntersectRect(rect, CRect::OfSize(Size()));
    for (int y = inside.top; y < inside.bottom; ++y)
        std::fill_n(&At(inside.left, y), inside.Width() * Channels, value);
}

void PrintTo(const CPixels& page, std::ostream* stream)
{
    *stream << page.Width << " x " << page.Height << " x " << page.Channels;
    // A larger page would flood the message of a failed comparison.
    if (page.Width > 100 || page.Height > 40)
        return;
    for (int y = 0; y < page.Height; ++y) {
        *stream << '\n';
        // Four shades stand for the first channel: 0 to 63 print as '.', 192 to 255 as '#'.
        for (int x = 0; x < page.Width; ++x)
            *stream << ".:+#"[page.At(x, y) / 64];
    }
}

Bytes ToRLE(const CPixels& page)
{
    Bytes lines;
    for (int y = 0; y < page.Height; ++y) {
        bool wasBlack = false;
        // The loop goes one past the last column, where IsBlack is false, so that a run touching
        // the right edge is closed. In a page 4 wide with columns 2 and 3 black, the words are 2
        // and 4.
        for (int x = 0; x <= page.Width; ++x) {
            // A word is written at each change of colour, so starts and exclusive ends alternate.
            if (std::exchange(wasBlack, page.IsBlack(x, y)) != page.IsBlack(x, y))
                AppendWord(lines, x);
        }
        AppendWord(lines, TerminatorStart);
        AppendWord(lines, TerminatorEnd);
    }
    return lines;
}

Bytes ToBitmapRows(const CPixels& page)
{
    const size_t rowBytes = PackedRowBytes(page.Width, 1);
    Bytes rows(rowBytes * page.Height);
    for (int y = 0; y < page.Height; ++y) {
        // The leftmost pixel is the highest bit and black is 1: column 10 sets bit 5 of byte 1.
        // Padding bits stay zero.
        for (int x = 0; x < page.Width; ++x)
            rows[y * rowBytes + x / 8] |= page.IsBlack(x, y) << (7 - x % 8);
    }
    return rows;
}

CPixels FromRLE(const Bytes& lines, int width)
{
    Require(lines.size() % 4 == 0, "The lines end within a run.");
    // The page starts without rows and gains one at each terminator, with Samples and Height
    // growing together.
    CPixels page(width, 0);
    Bytes row(width);
    // The value -1 lets the first run of a line start at column 0. Later runs must start beyond
    // the previous end, so 2 to 4 followed by 4 to 6 is rejected: touching runs have to be one.
    int previousEnd = -1;
    for (size_t i = 0; i < lines.size(); i += 4) {
        const int start = lines[i] | lines[i + 1] << 8;
        const int end = lines[i + 2] | lines[i + 3] << 8;
        if (start == TerminatorStart && end == TerminatorEnd) {
            page.Samples.insert(page.Samples.end(), row.begin(), row.end());
            ++page.Height;
            row.assign(width, CPixels::White);
            previousEnd = -1;
        } else {
            Require(previousEnd < start && start < end && end <= width, "A run is not valid.");
            std::fill(row.begin() + start, row.begin() + end, CPixels::Black);
            previousEnd = end;
        }
    }
    // A run leaves a positive end behind, which only a terminator resets.
    Require(previousEnd < 0, "The last line has no terminator.");
    return page;
}

CPixels FromBitmapRows(const Bytes& rows, int width)
{
    // The width must be positive, because the row size divides the length below.
    const size_t rowBytes = PackedRowBytes(width, 1);
    Require(rows.size() % rowBytes == 0, "The last row is not whole.");
    CPixels page(width, static_cast<int>(rows.size() / rowBytes));
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < width; ++x)
            page.At(x, y) = (rows[y * rowBytes + x / 8] << x % 8 & 0x80) != 0 ? CPixels::Black : CPixels::White;
    }
    return page;
}

Bytes ToLines(const CPixels& page, ImageColorType type)
{
    if (IsBilevelColorType(type))
        return type == ImageColorType::RLE ? ToRLE(page) : ToBitmapRows(page);
    return page.Samples;
}

CPixels FromLines(const Bytes& lines, ImageColorType type, int width)
{
    if (IsBilevelColorType(type))
        return type == ImageColorType::RLE ? FromRLE(lines, width) : FromBitmapRows(lines, width);
    const int channels = GetColorTypeBitsAndSamples(type).SamplesPerPixel;
    // The division drops a partial row, and the constructor then throws on the leftover. With
    // width 10 and 3 channels, 65 bytes give height 2, which needs 60.
    return {width, static_cast<int>(lines.size() / (size_t(width) * channels)), channels, lines};
}

CPixels RandomBilevelPage(int width, int height, double blackShare, unsigned seed)
{
    std::mt19937 random(seed);
    CPixels page(width, height);
    // The threshold is a share of 2^32, one more than the largest draw, so a share of 0 gives no
    // black pixel and 1 gives no white one.
    for (uint8_t& pixel : page.Samples)
        pixel = random() < blackShare * (random.max() + 1.0) ? CPixels::Black : CPixels::White;
    return page;
}

CPixels RandomPage(int width, int height, int channels, unsigned seed)
{
    return {width, height, channels, RandomBytes(size_t(width) * height * channels, seed)};
}

Bytes RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

CPixels TextPage(int width, int height, double slope, unsigned seed)
{
    constexpr int LineSpacing = 50;
    constexpr int MaxLetterWidth = 21;
    // On a page 600 by 800 the margin is 50 and the first baseline 83, so a rising letter reaches
    // up to 83 - 21 - 10 = 52 and stays within the margin.
    const int margin = std::min(width, height) / 12;

    std::minstd_rand random(seed);
    CPixels page(width, height);
    for (int baseline = margin + LineSpacing * 2 / 3; baseline < height - margin; baseline += LineSpacing) {
        for (int x = margin; x + MaxLetterWidth < width - margin;) {
            // Letters are 13 to 21 wide. The gap after one is 4, or 20 in one case of six, as
            // between words.
            const int letterWidth = MaxLetterWidth - static_cast<int>(random() % 9);
            DrawLetter(page, x, baseline, letterWidth, random);
            x += letterWidth + (random() % 6 == 0 ? 20 : 4);
        }
    }
    return slope == 0 ? page : Turned(page, slope);
}

CPixels ScannedPage(const CPixels& bilevel, int channels)
{
    constexpr std::array PaperColor{238, 228, 205};
    constexpr std::array InkColor{35, 35, 60};
    constexpr int FullWeight = 8;

    std::minstd_rand random;
    CPixels page(bilevel.Width, bilevel.Height, channels);
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            // The weights add up to 8 within solid ink. Along a straight edge the black pixel has
            // 7 and its white neighbour 1, which gives the soft edge. Neighbours off the page
            // count as white.
            const int ink = 4 * bilevel.IsBlack(x, y) + bilevel.IsBlack(x - 1, y) + bilevel.IsBlack(x + 1, y)
                            + bilevel.IsBlack(x, y - 1) + bilevel.IsBlack(x, y + 1);
            const int noise = static_cast<int>(random() % 7) - 3;
            for (int channel = 0; channel < channels; ++channel) {
                // Red at an ink of 7 is 238 - 203 * 7 / 8 = 61. The noise of at most 3 cannot
                // leave the range of a byte, as light stays between 35 and 238. A single channel
                // holds darkness, so there paper comes to about 17 and ink to about 220.
                const int light = PaperColor[channel] + (InkColor[channel] - PaperColor[channel]) * ink / FullWeight;
                page.At(x, y, channel) = static_cast<uint8_t>(channels == 1 ? 255 - light - noise : light + noise);
            }
        }
    }
    return page;
}

double MeanDifference(const CPixels& first, const CPixels& second)
{
    // Both pages must also hold at least one sample, as the sum is divided by their number.
    Require(first.Size() == second.Size() && first.Channels == second.Channels, "The pages differ in size.");
    int64_t sum = 0;
    for (size_t i = 0; i < first.Samples.size(); ++i)
        sum += std::abs(first.Samples[i] - second.Samples[i]);
    return static_cast<double>(sum) / static_cast<double>(first.Samples.size());
}
