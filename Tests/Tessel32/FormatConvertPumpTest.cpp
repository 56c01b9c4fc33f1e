/*
 * Sends lines of pixels through the pumps that convert between image types and compares the output
 * with a simple model, worked bytes or a round trip. RunPump takes over one finished pump, while
 * RunInEveryPipe takes a factory, as it needs a new pump for each pipe. RLE lines hold the
 * positions where runs end and RLEi lines the lengths of the runs, both as 16-bit words. In the
 * grey types 0 is white, whereas in RGB and in the Y of YCC it is black.
 */
#include "FormatConvertPump.h"
#include "GrayPumps.h"
#include "PumpRuns.h"
#include "RLEiPumps.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using enum ImageColorType;

Bytes Convert(const Bytes& lines, ImageColorType from, ImageColorType to, int width, bool invert = false)
{
    // The height stays unknown, so the pump has only the type and the width to go by.
    return RunPump(
        std::make_unique<CFormatConvertPump>(from, to, CSize{width, UnknownHeight}, DefaultResolution, invert), lines);
}

Bytes PackModel(const CPixels& page, int bits)
{
    const int rowBytes = PackedRowBytes(page.Width, bits);
    Bytes rows(rowBytes * page.Height);
    for (int y = 0; y < page.Height; ++y) {
        // Bits are taken and stored highest first, and bits of a sample above its depth are
        // dropped. With 3 bits, a sample of 5 at x = 1 fills bits 3 to 5 of the row with 101,
        // which adds 0x14 to its first byte.
        for (int bit = 0; bit < page.Width * bits; ++bit)
            rows[y * rowBytes + bit / 8] |= (page.At(bit / bits, y) >> (bits - 1 - bit % bits) & 1) << (7 - bit % 8);
    }
    return rows;
}

Bytes Lengths(const std::vector<uint16_t>& lengths)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(lengths.data());
    return {bytes, bytes + lengths.size() * sizeof(uint16_t)};
}

} // namespace

TEST(GrayPumps, RowsOfEveryDepthArePackedAndUnpacked)
{
    for (int bits = 1; bits <= 8; ++bits) {
        for (const int width : {1, 7, 8, 37}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, width " << width);
            CPixels page = RandomPage(width, 9, 1, bits);
            const Bytes packed = PackModel(page, bits);
            EXPECT_EQ(RunInEveryPipe([&] { return std::make_unique<CPackGray>(width, bits); }, page.Samples), packed);

            // Packing has dropped the higher bits, so the page must lose them too before it can
            // equal what comes back.
            for (uint8_t& sample : page.Samples)
                sample %= 1 << bits;
            EXPECT_EQ(RunInEveryPipe([&] { return std::make_unique<CUnpackGray>(width, bits); }, packed), page.Samples);
        }
    }
}

TEST(GrayPumps, DeepPixelsKeepTheirTopBits)
{
    // Samples of 16 bits come low byte first, those of 12 bits are packed high bits first: 0x123
    // and 0x456 give 0x12 and 0x45.
    EXPECT_EQ(RunPump(std::make_unique<CUnpackGray>(2, 16), {0x34, 0x12, 0x78, 0x56}), (Bytes{0x12, 0x56}));
    EXPECT_EQ(RunPump(std::make_unique<CUnpackGray>(2, 12), {0x12, 0x34, 0x56}), (Bytes{0x12, 0x45}));
}

TEST(RLEiPumps, LinesBecomeLengthsAndComeBack)
{
    // The ends 3 and 5 give runs of 3 and 2, and what is left of the width, 10 - 5, is the last
    // run.
    EXPECT_EQ(RunPump(std::make_unique<CRLEToRLEi>(10), Lengths({3, 5, 0x7FFF, 0xFFFF, 0, 10, 0x7FFF, 0xFFFF})),
              Lengths({3, 2, 5, 0xFFFF, 0, 10, 0xFFFF}));

    for (const int width : {1, 2, 61}) {
        const Bytes lines = ToRLE(RandomBilevelPage(width, 40, 0.5, width));
        const Bytes lengths = RunInEveryPipe([&] { return std::make_unique<CRLEToRLEi>(width); }, lines);
        EXPECT_EQ(RunInEveryPipe([&] { return std::make_unique<CRLEiToRLE>(width); }, lengths), lines);
    }
}

TEST(RLEiPumps, EmptyAndOverlongRunsGiveAValidLine)
{
    const auto convert = [](const std::vector<uint16_t>& lengths) {
        return RunPump(std::make_unique<CRLEiToRLE>(10), Lengths(lengths));
    };
    // An empty run joins its neighbours: 1 + 0 + 1 ends at 2, and 2 + 0 + 0 + 0 + 1 ends at 5. The
    // run of 900 is cut off at the width.
    EXPECT_EQ(convert({1, 0, 1, 2, 0, 0, 0, 1, 3, 900, 0xFFFF}), Lengths({2, 5, 8, 10, 0x7FFF, 0xFFFF}));
    // These runs add up to 9, one short of the width, which is an error.
    EXPECT_EQ(ErrorKeyOf([&] { convert({3, 2, 4, 0xFFFF}); }), "ERR_ASSERTION");
}

TEST(FormatConvertPump, GreyIsScaledBetweenItsDepths)
{
    EXPECT_EQ(Convert({0x1B}, Gray2, Gray8, 4), (Bytes{0, 85, 170, 255}));
    // A smaller depth keeps the top bits without rounding, so 16 becomes 1 but 15 becomes 0.
    EXPECT_EQ(Convert({255, 16, 15}, Gray8, Gray4, 3), (Bytes{0xF1, 0x00}));
    EXPECT_EQ(Convert({0x1B}, Gray2, Gray16, 4, true), (Bytes{0, 255, 0, 170, 0, 85, 0, 0}));
    EXPECT_EQ(Convert({0x34, 0x12}, Gray16, YCC, 1), (Bytes{0xED, 0, 0}));
}

TEST(FormatConvertPump, ColourIsInvertedAsColourOnlyWhenItStaysColour)
{
    EXPECT_EQ(Convert({0, 255, 255}, ImageColorType::RGB, YCC, 1, true),
              Convert({255, 0, 0}, ImageColorType::RGB, YCC, 1));
    // Chroma is signed, so its negative is taken modulo 256: 20 becomes 236, and 128, which is
    // -128, stays as it is.
    EXPECT_EQ(Convert({10, 20, 128}, YCC, YCC, 1, true), (Bytes{245, 256 - 20, 128}));

    // The luminance of red is 76; that of its negative is 178, which would make this 77.
    EXPECT_EQ(Convert({255, 0, 0}, ImageColorType::RGB, Gray8, 1, true), Bytes{76});
}

TEST(FormatConvertPump, PrintSurvivesTheWayBetweenAnyTwoTypes)
{
    constexpr int Width = 203;
    const CPixels page = TextPage(Width, 120);
    for (int from = 1; from <= ToNumber(YCC); ++from) {
        const Bytes lines = Convert(ToRLE(page), RLE, ImageColorType{from}, Width);
        for (int to = 1; to <= ToNumber(YCC); ++to) {
            const Bytes converted = Convert(lines, ImageColorType{from}, ImageColorType{to}, Width);
            const CPixels gray = FromLines(Convert(converted, ImageColorType{to}, Gray8, Width), Gray8, Width);
            EXPECT_LT(MeanDifference(gray, page), 3) << from << " to " << to;
        }
    }
}

TEST(FormatConvertPump, AnInvertedNegativeBecomesThePrintInEveryPipe)
{
    constexpr int Width = 203;
    const CPixels page = TextPage(Width, 120);
    for (const ImageColorType type : {RLE, Bitmap, Gray3, Gray8, Gray16, ImageColorType::RGB, YCC}) {
        const auto makeInverter = [](ImageColorType from, ImageColorType to) {
            return [=] {
                return std::make_unique<CFormatConvertPump>(from, to, CSize{Width, UnknownHeight}, DefaultResolution,
                                                            true);
            };
        };
        const Bytes negative = RunInEveryPipe(makeInverter(RLE, type), ToRLE(page));
        // Without this check, a pump that ignored the inversion would pass, since two plain
        // conversions also give back the page.
        EXPECT_NE(negative, Convert(ToRLE(page), RLE, type, Width));
        EXPECT_EQ(FromRLE(RunInEveryPipe(makeInverter(type, RLE), negative), Width), page) << ToNumber(type);
    }
}
