#include "ColorPumps.h"
#include "JpegStreams.h"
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

// A JFIF stream of 8 by 8 blocks in rows of that many, each of one colour of JFIF's YCbCr. It is written as
// coefficients, the DC alone under a quantizer of 1, so that a decoder restores every sample exactly and its colour
// conversion is all that it adds.
Bytes FlatBlocks(const Bytes& samples, int columns)
{
    const int blocks = static_cast<int>(samples.size() / 3);
    const int rows = CeilDiv(blocks, columns);
    const auto quantizeByOne = [](jpeg_compress_struct& codec) {
        std::array<unsigned, DCTSIZE2> ones;
        ones.fill(1);
        jpeg_add_quant_table(&codec, 0, ones.data(), 100, TRUE);
        for (int component = 0; component < 3; ++component) {
            jpeg_component_info& info = codec.comp_info[component];
            info.h_samp_factor = info.v_samp_factor = 1;
            info.quant_tbl_no = 0;
        }
    };
    // The library keeps the list of the arrays until it finishes.
    std::array<jvirt_barray_ptr, 3> coefficients;
    const auto writeDC = [&](jpeg_compress_struct& codec) {
        const auto common = reinterpret_cast<j_common_ptr>(&codec);
        for (jvirt_barray_ptr& component : coefficients)
            component = codec.mem->request_virt_barray(common, JPOOL_IMAGE, TRUE, columns, rows, 1);
        jpeg_write_coefficients(&codec, coefficients.data());
        for (int component = 0; component < 3; ++component) {
            for (int row = 0; row < rows; ++row) {
                JBLOCKROW blocksOfRow = *codec.mem->access_virt_barray(common, coefficients[component], row, 1, TRUE);
                for (int column = 0; column < columns && row * columns + column < blocks; ++column) {
                    const int sample = samples[(row * columns + column) * 3 + component];
                    blocksOfRow[column][0] = static_cast<JCOEF>(DCTSIZE * (sample - CENTERJSAMPLE));
                }
            }
        }
    };
    return EncodeJpegStream({DCTSIZE * columns, DCTSIZE * rows, 3, JCS_YCbCr}, quantizeByOne, writeDC);
}

// The colour of each block, as libjpeg decodes it at an eighth of its size, in that colour space.
Bytes DecodeBlockColors(const Bytes& file, J_COLOR_SPACE colorSpace, size_t blocks)
{
    Bytes colors = DecodeJpeg(file, colorSpace, DCTSIZE).Samples;
    colors.resize(blocks * 3);
    return colors;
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

// JFIF's chroma is ours offset by 128, and its coefficients differ from ours in the fourth digit. Over every luminance
// and a grid of chroma that moves with it, so that every 64 luminances meet each chroma once, our way back is within a
// level of libjpeg's, and as often above as below it: a mean within a twentieth of a level, where cutting at each
// shift made it a third of a level darker.
TEST(ColorPumps, YCCBecomesRGBAsLibjpegDecodesIt)
{
    constexpr int ChromaStep = 8;
    Bytes jfif;
    Bytes ycc;
    for (int y = 0; y <= UINT8_MAX; ++y) {
        for (int cb = y % ChromaStep; cb <= UINT8_MAX; cb += ChromaStep) {
            for (int cr = y / ChromaStep % ChromaStep; cr <= UINT8_MAX; cr += ChromaStep) {
                jfif.insert(jfif.end(), {uint8_t(y), uint8_t(cb), uint8_t(cr)});
                ycc.insert(ycc.end(), {uint8_t(y), uint8_t(cb - CENTERJSAMPLE), uint8_t(cr - CENTERJSAMPLE)});
            }
        }
    }
    const size_t pixels = ycc.size() / 3;
    const Bytes stream = FlatBlocks(jfif, 2048);
    ASSERT_EQ(DecodeBlockColors(stream, JCS_YCbCr, pixels), jfif);
    const Bytes expected = DecodeBlockColors(stream, JCS_RGB, pixels);

    const Bytes rgb = Convert<CYCCToRGBPump>(ycc);
    ASSERT_EQ(rgb.size(), expected.size());
    std::array<int64_t, 3> sums{};
    for (size_t i = 0; i < rgb.size(); ++i) {
        const int difference = rgb[i] - expected[i];
        ASSERT_LE(std::abs(difference), 1) << "YCbCr " << int(jfif[i / 3 * 3]) << ", " << int(jfif[i / 3 * 3 + 1])
                                           << ", " << int(jfif[i / 3 * 3 + 2]) << ", channel " << i % 3;
        sums[i % 3] += difference;
    }
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(static_cast<double>(sums[channel]) / static_cast<double>(pixels), 0, 0.05) << "channel " << channel;

    // Green comes from the channels before they are clamped.
    EXPECT_EQ(Convert<CYCCToRGBPump>({0, 0, 127, 255, 0, 127}), (Bytes{178, 0, 0, 255, 164, 255}));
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

    // The way there keeps B - Y in steps of 16/9 and R - Y in steps of 32/23, and the way back misses by two at most.
    const Bytes original = ManyPixels();
    const Bytes back = Convert<CYCCToRGBPump>(Convert<CRGBToYCCPump>(original));
    for (size_t i = 0; i < original.size(); ++i)
        ASSERT_NEAR(back[i], original[i], 2) << "pixel " << i / 3 << ", channel " << i % 3;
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
