#include "ColorPumps.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

template<class Pump, class... Arguments>
Bytes Convert(const Bytes& input, Arguments... arguments)
{
    return RunInEveryPipe([&] { return std::make_unique<Pump>(arguments...); }, input);
}

// The corners of the colour cube, and enough other pixels for several blocks of a kernel.
Bytes ManyPixels()
{
    Bytes pixels = RandomBytes(3 * 2501, 1);
    for (const uint8_t first : {0, 255}) {
        for (const uint8_t second : {0, 127, 128, 255}) {
            for (const uint8_t third : {0, 127, 128, 255})
                pixels.insert(pixels.end(), {first, second, third});
        }
    }
    return pixels;
}

template<class Pump>
void ExpectEachPixel(const std::function<std::vector<int>(int, int, int)>& model)
{
    const Bytes input = ManyPixels();
    Bytes expected;
    for (size_t i = 0; i < input.size(); i += 3) {
        for (const int value : model(input[i], input[i + 1], input[i + 2]))
            expected.push_back(static_cast<uint8_t>(value));
    }
    EXPECT_EQ(Convert<Pump>(input), expected);
}

} // namespace

TEST(ColorPumps, RGBBecomesYCCWithClampedChroma)
{
    EXPECT_EQ(Convert<CRGBToYCCPump>({255, 255, 255, 255, 0, 0}), (Bytes{255, 0, 0, 76, 256 - 43, 127}));
    ExpectEachPixel<CRGBToYCCPump>([](int red, int green, int blue) {
        const int y = (77 * red + 150 * green + 29 * blue) >> 8;
        return std::vector{y, std::clamp(9 * (blue - y) >> 4, -128, 127), std::clamp(23 * (red - y) >> 5, -128, 127)};
    });
}

TEST(ColorPumps, YCCBecomesRGBWithGreenFromTheUnclampedChannels)
{
    ExpectEachPixel<CYCCToRGBPump>([](int y, int cb, int cr) {
        const int red = (256 * y + 358 * static_cast<int8_t>(cr)) >> 8;
        const int blue = (256 * y + 454 * static_cast<int8_t>(cb)) >> 8;
        const int green = (6991 * y - 2103 * red - 792 * blue) >> 12;
        return std::vector{std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
    });
}

TEST(ColorPumps, YCCBecomesRGBAsTheExactInverseOfTheLuminanceGivesIt)
{
    Bytes greys;
    for (int y = 0; y <= 255; ++y)
        greys.insert(greys.end(), {static_cast<uint8_t>(y), 0, 0});
    const Bytes rgb = Convert<CYCCToRGBPump>(greys);
    for (size_t i = 0; i < rgb.size(); i += 3)
        ASSERT_EQ((Bytes{rgb[i], rgb[i + 1], rgb[i + 2]}), Bytes(3, greys[i])) << "a grey of luminance " << i / 3;

    // Red and blue from the chroma, and green from the luminance solved for it; only the integer division is lost.
    const auto inverse = [](double y, double cb, double cr) {
        const double red = y + cr * 358 / 256;
        const double blue = y + cb * 454 / 256;
        const double green = (256 * y - 77 * red - 29 * blue) / 150;
        return std::array{red, green, blue};
    };
    const Bytes ycc = ManyPixels();
    const Bytes converted = Convert<CYCCToRGBPump>(ycc);
    for (size_t i = 0; i < ycc.size(); i += 3) {
        const auto exact = inverse(ycc[i], static_cast<int8_t>(ycc[i + 1]), static_cast<int8_t>(ycc[i + 2]));
        for (int channel = 0; channel < 3; ++channel)
            ASSERT_NEAR(converted[i + channel], std::clamp(exact[channel], 0.0, 255.0), 1) << "pixel " << i / 3;
    }

    // The way there keeps B - Y in steps of 16/9 and R - Y in steps of 32/23, so the way back may miss by those.
    const Bytes original = ManyPixels();
    const Bytes back = Convert<CYCCToRGBPump>(Convert<CRGBToYCCPump>(original));
    for (size_t i = 0; i < original.size(); ++i)
        ASSERT_NEAR(back[i], original[i], 3) << "pixel " << i / 3 << ", channel " << i % 3;
}

TEST(ColorPumps, ChannelsAreRearrangedAndInverted)
{
    ExpectEachPixel<CYCCToGrayPump>([](int y, int, int) { return std::vector{255 - y}; });
    ExpectEachPixel<CInverseBrightnessPump>([](int y, int cb, int cr) { return std::vector{255 - y, -cb, -cr}; });
    ExpectEachPixel<CInverseColorPump>([](int red, int green, int blue) { return std::vector{~red, ~green, ~blue}; });
    ExpectEachPixel<CReverseRGBPump>([](int red, int green, int blue) { return std::vector{blue, green, red}; });
    ExpectEachPixel<CRGBToMask16Pump>([](int red, int green, int blue) {
        const int word = red / 8 * 1024 + green / 8 * 32 + blue / 8;
        return std::vector{word % 256, word / 256};
    });
    EXPECT_EQ(Convert<CGrayToYCCPump>({0, 200}), (Bytes{255, 0, 0, 55, 0, 0}));
}

TEST(ColorPumps, AnIndexBeyondThePaletteIsBlack)
{
    const std::vector<RGBQUAD> palette{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(Convert<CColorMapToRGBPump>({1, 255, 0}, std::span(palette)), (Bytes{6, 5, 4, 0, 0, 0, 3, 2, 1}));
}

TEST(ColorPumps, ABitFieldGivesTheTopBitsOfItsChannel)
{
    using Pump = CFromMaskToRGBPump;
    EXPECT_EQ(Convert<Pump>({0xFF, 0x7F, 0x22, 0x0C}, 16, RGB555Masks), (Bytes{248, 248, 248, 24, 8, 16}));

    const CColorMasks wide{0x3FF00000, 0x000FFC00, 0x000003FF};
    EXPECT_EQ(Convert<Pump>({0x07, 0x00, 0xF8, 0x3F}, 32, wide), (Bytes{255, 128, 1}));
    EXPECT_EQ(Convert<Pump>({1, 2, 3, 4}, 32, CColorMasks{0, 0xFFFFFFFF, 0}), (Bytes{0, 4, 0}));

    const CColorMasks brokenAndTooHigh{0x0F03, 0xFFFF0000, 0xC000};
    EXPECT_EQ(Convert<Pump>({0xFF, 0xFF}, 16, brokenAndTooHigh), (Bytes{0xC0, 0, 0xC0}));
    EXPECT_EQ(ErrorKeyOf([] { Pump(16, {3, 6, 8}); }), "ERR_ASSERTION");
}
