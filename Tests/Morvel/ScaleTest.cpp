/*
 * Checks the pump that shrinks pages by averaging and the one that enlarges them by repeating
 * pixels, between all pairs of four colour types. Scale runs a pump over encoded lines, while
 * Stretched and Zoomed work out the same page pixel by pixel. Both models convert a pixel in
 * SamplesAt before any averaging and finish the conversion in SetPixel, an order that affects
 * rounding. Factors stay exact fractions, because cell edges are rounded down and a small error
 * could move them by a pixel.
 */
#include "ColorFormulas.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "StretchPump.h"
#include "ZoomPump.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using enum ImageColorType;
using Samples = std::array<int64_t, 3>;

constexpr std::array Types{RLE, Gray8, ImageColorType::RGB, YCC};
constexpr std::array<CSize, 4> Sizes{{{1, 1}, {1, 8}, {7, 1}, {41, 23}}};

struct CScaling {
    ImageColorType From;
    ImageColorType To;
    rational X;
    rational Y;
};

int Channels(ImageColorType type)
{
    return IsColorColorType(type) ? 3 : 1;
}

CPixels PageOfType(ImageColorType type, CSize size)
{
    // A black share of 0.3 lies close to the quarter above which a cell turns black, so both
    // outcomes can occur.
    return type == RLE ? RandomBilevelPage(size.cx, size.cy, 0.3, 1) : RandomPage(size.cx, size.cy, Channels(type), 1);
}

// What is averaged of a pixel: darkness unless both sides have colour, and YCC unless both are RGB.
Samples SamplesAt(const CPixels& page, int x, int y, const CScaling& scaling)
{
    if (page.Channels == 1)
        return {page.At(x, y)};
    const uint8_t* pixel = &page.Samples[(y * page.Width + x) * 3];
    if (scaling.From == ImageColorType::RGB && scaling.To == ImageColorType::RGB)
        return {pixel[0], pixel[1], pixel[2]};
    // Colour differences are signed bytes. Read as unsigned, -1 and 1 would average to 128 instead
    // of 0.
    const CYCCPixel ycc = scaling.From == YCC ? CYCCPixel{pixel[0], int8_t(pixel[1]), int8_t(pixel[2])}
                                              : RGBToYCC(pixel[0], pixel[1], pixel[2]);
    return IsColorColorType(scaling.To) ? Samples{ycc.Y, ycc.Cb, ycc.Cr} : Samples{255 - ycc.Y};
}

void SetPixel(CPixels& page, int x, int y, Samples samples, const CScaling& scaling)
{
    // One-channel pages store darkness, with 0 as white, while Y stores lightness. This must come
    // before the conversion to RGB, which expects Y. The other two samples are 0, which makes the
    // result grey.
    if (!IsColorColorType(scaling.From) && IsColorColorType(scaling.To))
        samples[0] = 255 - samples[0];
    if (scaling.To == ImageColorType::RGB && scaling.From != ImageColorType::RGB) {
        const CRGBPixel rgb = YCCToRGB(uint8_t(samples[0]), int8_t(samples[1]), int8_t(samples[2]));
        samples = {rgb.Red, rgb.Green, rgb.Blue};
    }
    for (int channel = 0; channel < page.Channels; ++channel)
        page.At(x, y, channel) = uint8_t(samples[channel]);
}

CPixels BlankResult(const CPixels& page, const CScaling& scaling)
{
    // Rounding up gives a partial cell at the edge its own pixel: 41 columns at 1/3 make 14, the
    // last from only two columns.
    return {(page.Width * scaling.X).Ceil(), (page.Height * scaling.Y).Ceil(), Channels(scaling.To)};
}

Samples SumOver(const CPixels& page, const CRect& cell, const CScaling& scaling)
{
    Samples sums{};
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x)
            std::ranges::transform(sums, SamplesAt(page, x, y, scaling), sums.begin(), std::plus());
    }
    return sums;
}

CPixels Stretched(const CPixels& page, const CScaling& scaling)
{
    CPixels result = BlankResult(page, scaling);
    for (int y = 0; y < result.Height; ++y) {
        for (int x = 0; x < result.Width; ++x) {
            // Each cell ends where the next begins, so no pixel is lost or counted twice. At 2/3
            // the edges are 0, 1, 3, 4, 6 and the cells are 1 and 2 wide by turns. The last cell
            // is cut at the page's edge, and the area must be counted after that cut.
            const CRect cell = IntersectRect(CRect::OfSize(page.Size()),
                                             {(x / scaling.X).Floor(), (y / scaling.Y).Floor(),
                                              ((x + 1) / scaling.X).Floor(), ((y + 1) / scaling.Y).Floor()});
            const int area = cell.Width() * cell.Height();
            const Samples sums = SumOver(page, cell, scaling);
            // Black needs strictly more than a quarter of the cell. In a 2 x 2 cell one black
            // pixel gives 4 > 4 and stays white; two give 8 > 4. For other types the division
            // rounds towards zero, also for negative colour differences.
            if (scaling.To == RLE)
                result.At(x, y) = sums[0] / 255 * 4 > area ? CPixels::Black : CPixels::White;
            else
                SetPixel(result, x, y, {sums[0] / area, sums[1] / area, sums[2] / area}, scaling);
        }
    }
    return result;
}

CPixels Zoomed(const CPixels& page, const CScaling& scaling)
{
    CPixels result = BlankResult(page, scaling);
    for (int y = 0; y < result.Height; ++y) {
        for (int x = 0; x < result.Width; ++x) {
            // At 3/2 the source columns run 0, 0, 1, 2, 2, 3. No clipping is needed: x stays below
            // width times factor, so the quotient stays below the width.
            const Samples samples = SamplesAt(page, (x / scaling.X).Floor(), (y / scaling.Y).Floor(), scaling);
            // With a single sample the limit lies between 63, which gives 252 and stays white, and
            // 64, which gives 256.
            if (scaling.To == RLE)
                result.At(x, y) = samples[0] * 4 > 255 ? CPixels::Black : CPixels::White;
            else
                SetPixel(result, x, y, samples, scaling);
        }
    }
    return result;
}

template<class Pump>
CPixels Scale(const CPixels& page, const CScaling& scaling)
{
    const auto makePump = [&] {
        return std::make_unique<Pump>(scaling.From, scaling.To, page.Width, scaling.X, scaling.Y);
    };
    // One more pump is made just to ask for the width of the output.
    return FromLines(RunInEveryPipe(makePump, ToLines(page, scaling.From)), scaling.To, makePump()->GetOutputWidth());
}

template<class Pump, class Model>
void ExpectModelBetweenAllTypes(Model model, rational xFactor, rational yFactor)
{
    for (const ImageColorType from : Types) {
        for (const ImageColorType to : Types) {
            for (const CSize size : Sizes) {
                const CScaling scaling{from, to, xFactor, yFactor};
                const CPixels page = PageOfType(from, size);
                // A mismatch leaves this function but not the test, so the caller goes on to its
                // next factors.
                ASSERT_EQ(Scale<Pump>(page, scaling), model(page, scaling))
                    << "type " << ToNumber(from) << " to " << ToNumber(to) << ", " << size.cx << " x " << size.cy
                    << " by " << xFactor.ToDouble() << " x " << yFactor.ToDouble();
            }
        }
    }
}

} // namespace

TEST(Stretch, AveragesLikeTheModelBetweenAllTypes)
{
    // One direction may keep its size while the other shrinks. At 1/100 the whole page falls into
    // one cell. The last pair has terms close to the 32-bit limit, so products with them need 64
    // bits.
    const std::pair<rational, rational> factors[] = {{{1, 2}, {1, 2}},
                                                     {{1, 3}, {1, 3}},
                                                     {{2, 3}, {5, 7}},
                                                     {1, {1, 4}},
                                                     {{1, 7}, 1},
                                                     {{1, 100}, {1, 100}},
                                                     {{1'000'000'007, 2'000'000'011}, {1'999'999'999, 2'000'000'011}}};
    for (const auto& [x, y] : factors)
        ExpectModelBetweenAllTypes<CStretchPump>(Stretched, x, y);
}

TEST(Stretch, KeepsEveryFlatGreyInCellsOfAnySize)
{
    // The mean of a flat cell is exactly its grey, for areas from 14 to 770 pixels. A division
    // that falls even slightly short would give one less.
    for (int cellWidth = 2; cellWidth <= 110; ++cellWidth) {
        CPixels page(256 * cellWidth, 7);
        CPixels expected(256, 1);
        for (int gray = 0; gray < 256; ++gray) {
            page.Fill({gray * cellWidth, 0, (gray + 1) * cellWidth, page.Height}, uint8_t(gray));
            expected.At(gray, 0) = uint8_t(gray);
        }
        auto pump = std::make_unique<CStretchPump>(Gray8, Gray8, page.Width, rational(1, cellWidth), rational(1, 7));
        ASSERT_EQ(RunPump(std::move(pump), page.Samples), expected.Samples) << cellWidth;
    }
}

TEST(Stretch, AveragesACellWhoseSumPasses32Bits)
{
    // The sum is 5000 * 5000 * 255 = 6,375,000,000, beyond even an unsigned 32-bit number.
    constexpr int Edge = 5000;
    Bytes lines;
    const Bytes blackLine = ToRLE(CPixels(Edge, 1, 1, CPixels::Black));
    for (int y = 0; y < Edge; ++y)
        lines.insert(lines.end(), blackLine.begin(), blackLine.end());
    const rational factor(1, Edge);
    EXPECT_EQ(RunPump(std::make_unique<CStretchPump>(RLE, Gray8, Edge, factor, factor), lines), Bytes{CPixels::Black});
}

TEST(Zoom, RepeatsLikeTheModelBetweenAllTypes)
{
    // At 10/3 the first three columns are repeated 4, 3 and 3 times.
    const std::pair<rational, rational> factors[] = {{2, 2}, {{3, 2}, {7, 5}}, {1, 3}, {{10, 3}, 1}};
    for (const auto& [x, y] : factors)
        ExpectModelBetweenAllTypes<CZoomPump>(Zoomed, x, y);
}

TEST(Scaling, NeverMakesANegative)
{
    // White is 255 in RGB but 0 in one-channel pages, so a missed inversion would turn blank paper
    // black.
    const CPixels whitePaper(2, 2, 3, UINT8_MAX);
    EXPECT_EQ(Scale<CStretchPump>(whitePaper, {ImageColorType::RGB, Gray8, {1, 2}, {1, 2}}), CPixels(1, 1));
    EXPECT_EQ(Scale<CZoomPump>(whitePaper, {ImageColorType::RGB, RLE, 2, 2}), CPixels(4, 4));
    EXPECT_EQ(Scale<CStretchPump>(CPixels(2, 2), {RLE, YCC, {1, 2}, {1, 2}}).Samples, (Bytes{UINT8_MAX, 0, 0}));
}

TEST(Scaling, RefusesWhatItCannotDo)
{
    const rational half(1, 2);
    // The constructors themselves refuse: a stretch that changes nothing, one that enlarges in
    // either direction, a bitmap source, and a zoom that shrinks.
    EXPECT_EQ(ErrorKeyOf([&] { CStretchPump(Gray8, Gray8, 10, 1, 1); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CStretchPump(Gray8, Gray8, 10, half, 2); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CStretchPump(Bitmap, Gray8, 10, half, half); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CZoomPump(Gray8, Gray8, 10, 2, half); }), "ERR_ASSERTION");
    // Doubling run-length pages is allowed; it is the resulting width of 40,000 that is refused.
    EXPECT_EQ(ErrorKeyOf([&] { CZoomPump(RLE, RLE, 20'000, 2, 2); }), "ERR_ASSERTION");
    // The product of 3,000,000,000 doesn't fit a signed 32-bit number, and the arithmetic reports
    // this with its own error.
    EXPECT_EQ(ErrorKeyOf([&] { CZoomPump::ZoomedHeight(30'000, 100'000); }), "ERR_RATIONAL_OVERFLOW");
}
