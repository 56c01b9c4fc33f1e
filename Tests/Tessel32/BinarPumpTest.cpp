/*
 * Checks the turning of grey and colour pages into black-and-white lines in run-length code. Pages
 * are built in memory or read from the tests' data as darkness, 0 for paper up to CPixels::Black,
 * sent through a pump and mostly decoded with FromRLE for comparison. Some tests know the print
 * that must come out; others compare with stored sums or pages, another colour type or another way
 * of feeding the page. The fitting setting lives outside the pumps, so a CFittingSetting must be
 * alive while the pumps it is meant for are made and run.
 */
#include "BinarPump.h"

#include "BinarizationPump.h"
#include "ColorFormulas.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "Setup.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

// The samples go in as they are, so the type must match the channels of the page. A factory is
// handed over instead of a pump, so that a run does not start with what another left behind.
CPixels Binarize(const CPixels& page, const CResolution& resolution = DefaultResolution,
                 ImageColorType type = ImageColorType::Gray8)
{
    const auto makePump = [&] { return std::make_unique<CBinarPump>(page.Size(), resolution, type); };
    return FromRLE(RunInEveryPipe(makePump, page.Samples), page.Width);
}

// Calls darknessAt once for each pixel, row by row from the left. PatchworkPage draws random
// numbers in that call, so another order here would change its pages and the checksums.
template<class Darkness>
CPixels GreyPage(int width, int height, Darkness darknessAt)
{
    CPixels page(width, height);
    for (int y = 0; y < height; ++y) {
        // Clamping comes before the narrowing: a darkness of 300 becomes CPixels::Black, where a
        // bare cast would wrap it to 44.
        for (int x = 0; x < width; ++x)
            page.At(x, y) = static_cast<uint8_t>(std::clamp<int>(darknessAt(x, y), 0, CPixels::Black));
    }
    return page;
}

// Overlapping patches of all sizes, in a few levels with grains of their own, under uneven light.
CPixels PatchworkPage(int width, int height, unsigned seed)
{
    // The standard fixes the output of this engine but not that of its distributions, so the plain
    // remainder below gives the same page with every library.
    std::mt19937 engine(seed);
    const auto below = [&](int limit) { return static_cast<int>(engine() % limit); };

    // Levels are drawn first, then grains, then patches; a draw added or moved shifts all that
    // follow. Grains are powers of two from 1 to 32, and a grain of 1 adds nothing but still takes
    // a draw.
    std::array<int, 6> levels;
    std::array<int, levels.size()> grains;
    std::ranges::generate(levels, [&] { return below(256); });
    std::ranges::generate(grains, [&] { return 1 << below(6); });

    CPixels patches(width, height);
    for (int patch = 0; patch < 300; ++patch) {
        // Braces evaluate from left to right, so x is drawn before y. Arguments in parentheses
        // would leave that order to the compiler.
        const CPoint corner{below(width), below(height)};
        const int maxSize = 4 << below(6);
        // Sides are below 128 and may be 0. A patch near the right or lower edge can reach past
        // the page, which is left to Fill.
        const CRect rect{corner.x, corner.y, corner.x + below(maxSize), corner.y + below(maxSize)};
        // The patches hold indexes into levels and grains, not darkness.
        patches.Fill(rect, static_cast<uint8_t>(below(levels.size())));
    }
    return GreyPage(width, height, [&](int x, int y) {
        // On a page of 411 by 263 the light adds from -16 at the lower left to 25 at the upper
        // right, so sums can leave the range of a byte and rely on the clamp in GreyPage.
        return levels[patches.At(x, y)] + below(grains[patches.At(x, y)]) + (x - y) / 16;
    });
}

// Holds the setting for a scope and turns it off at the end, also when an exception leaves the
// scope. It does not restore an earlier value, so one guard inside another would switch the outer
// one off.
class CFittingSetting {
public:
    explicit CFittingSetting(bool isOn) { m_setting.Set(isOn); }
    ~CFittingSetting() { m_setting.Set(false); }

private:
    CSetupBool m_setting{u"Binarization", u"FitToSingleCluster"};
};

// Sums the encoded bytes, not the decoded pixels, so a different run-length encoding of the same
// pixels changes the result too. Multiplying by 31 makes the order of bytes count, and unsigned
// overflow wraps by definition.
uint32_t PatchworkChecksum(bool fitsToSingleCluster)
{
    constexpr CSize Size{411, 263};
    const CFittingSetting setting(fitsToSingleCluster);
    uint32_t checksum = 0;
    for (unsigned seed = 0; seed < 24; ++seed) {
        // Seeds 0, 1 and 2 give 100, 200 and 300 dots per inch, and seed 3 starts again at 100, so
        // each resolution gets eight pages.
        const int dotsPerInch = 100 * (1 + seed % 3);
        auto pump = std::make_unique<CBinarPump>(Size, CResolution(dotsPerInch, dotsPerInch), ImageColorType::Gray8);
        for (const uint8_t byte : RunPump(std::move(pump), PatchworkPage(Size.cx, Size.cy, seed).Samples))
            checksum = checksum * 31 + byte;
    }
    return checksum;
}

// A grey or black-and-white page of the tests' data, as darkness. PNG stores brightness.
CPixels ReadDataPage(const std::string& name)
{
    const std::string path = std::string(TEST_DATA) + "/" + name;
    png_image image{};
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    // Must follow the begin call, which fills in the file's own format. Asking for grey makes
    // libpng expand black-and-white files to a byte per pixel, and the row stride of 0 below means
    // rows without gaps, as Samples has them.
    image.format = PNG_FORMAT_GRAY;
    CPixels page(static_cast<int>(image.width), static_cast<int>(image.height));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, page.Samples.data(), 0, nullptr)) << path;
    for (uint8_t& sample : page.Samples)
        sample = ~sample;
    return page;
}

// Returns a count, so that a failure shows how far apart the pages are. Different sizes are a
// failure of their own here, and the shorter length keeps the loop inside both pages.
size_t DifferingPixels(const CPixels& first, const CPixels& second)
{
    EXPECT_EQ(first.Size(), second.Size());
    size_t count = 0;
    for (size_t i = 0; i < std::min(first.Samples.size(), second.Samples.size()); ++i)
        count += first.Samples[i] != second.Samples[i];
    return count;
}

} // namespace

TEST(BinarPump, RecoversPrintWhereThePaperOnOneSideIsDarkerThanTheInkOnTheOther)
{
    const CPixels print = TextPage(900, 400);
    const CPixels grain = RandomPage(print.Width, print.Height, 1, 1);
    // Without grain, paper runs from 10 at the left to 122 at the right and ink from 100 to 212,
    // while the grain adds at most 7. Ink at the left edge is thus lighter than paper at the
    // right, and no single threshold can separate them.
    const CPixels scan = GreyPage(print.Width, print.Height, [&](int x, int y) {
        return 10 + x / 8 + (print.IsBlack(x, y) ? 90 : 0) + grain.At(x, y) / 32;
    });

    EXPECT_LT(MeanDifference(Binarize(scan), print), 0.001 * CPixels::Black);
}

TEST(BinarPump, KeepsBlankPaperWhiteAndTheInsideOfABarBlack)
{
    CPixels print(640, 600);
    print.Fill({120, 110, 520, 420}, CPixels::Black);
    const CPixels grain = RandomPage(print.Width, print.Height, 1, 2);
    // Paper lies between 30 and 45 and the bar between 160 and 175. Large areas hold nothing but
    // grain of up to 15 levels, which must not be split into ink and paper.
    const CPixels scan = GreyPage(print.Width, print.Height,
                                  [&](int x, int y) { return (print.IsBlack(x, y) ? 160 : 30) + grain.At(x, y) / 16; });

    EXPECT_EQ(Binarize(scan), print);
}

// These pages reach most rules of the analysis. Recognition results depend on the exact pixels, so work on speed
// must leave the sums as they are.
TEST(BinarPump, KeepsItsResultsToThePixel)
{
    EXPECT_EQ(PatchworkChecksum(false), 4138604798u);
    EXPECT_EQ(PatchworkChecksum(true), 1140180160u);
}

// A page with print of several darknesses under uneven light, with noise, specks, a rule and a grey box, and the
// black-and-white pages that a separate, plain calculation of this binarization gives for it.
TEST(BinarPump, AgreesToThePixelWithAnIndependentCalculation)
{
    const CPixels page = ReadDataPage("Binarization/page.png");
    // All cases use the same pixels, since ReadDataPage returns no resolution: what differs is the
    // resolution given to the pump and the setting.
    const struct {
        CResolution Resolution;
        bool FitsToSingleCluster;
        std::string Result;
    } cases[] = {
        {{150, 150}, false, "page-150x150.png"},    {{300, 300}, false, "page-300x300.png"},
        {{600, 600}, false, "page-600x600.png"},    {{200, 300}, false, "page-200x300.png"},
        {{300, 300}, true, "page-300x300-fit.png"},
    };
    for (const auto& [resolution, fitsToSingleCluster, result] : cases) {
        SCOPED_TRACE(result);
        const CFittingSetting setting(fitsToSingleCluster);
        EXPECT_EQ(DifferingPixels(Binarize(page, resolution), ReadDataPage("Binarization/" + result)), 0u);
    }
}

TEST(BinarPump, GivesTheSameLinesForGreyRGBAndYCCWithAndWithoutPassThrough)
{
    const CPixels rgb = ScannedPage(TextPage(203, 410), ColorPixelBytes);
    const CPixels grey = GreyPage(rgb.Width, rgb.Height, [&](int x, int y) {
        return LuminanceToGray(Luminance(rgb.At(x, y, 0), rgb.At(x, y, 1), rgb.At(x, y, 2)));
    });
    // The chroma stays random and the luminance alone is taken from the grey page, so a pump that
    // let chroma into its result would fail.
    CPixels ycc = RandomPage(rgb.Width, rgb.Height, ColorPixelBytes, 3);
    for (size_t pixel = 0; pixel < grey.Samples.size(); ++pixel)
        ycc.Samples[pixel * ColorPixelBytes] = GrayToLuminance(grey.Samples[pixel]);
    const CPixels expected = Binarize(grey);

    for (const auto& [type, page] : {std::pair(ImageColorType::Gray8, grey), std::pair(ImageColorType::RGB, rgb),
                                     std::pair(ImageColorType::YCC, ycc)}) {
        EXPECT_EQ(Binarize(page, DefaultResolution, type), expected);

        // A piece of 997 bytes is no multiple of the 203 or 609 bytes of a line, nor of the 3
        // bytes of a colour pixel, so pieces end inside lines and pixels.
        for (const CPipeShape shape : {CPipeShape{}, CPipeShape{.Capacity = 1}, CPipeShape{.PieceBytes = 997}}) {
            // Both buffers are declared before the pipeline so that they outlive the sinks that
            // write to them.
            Bytes passed;
            Bytes lines;
            CPipeLine pipeLine;
            CPipe& pipe = pipeLine.AddPipe(shape.Capacity);
            pipe.Emplace<CBytesSourcePump>(page.Samples, shape.PieceBytes);
            CPump& pump = pipe.Emplace<CBinarPump>(page.Size(), DefaultResolution, type, PassThrough::Yes);
            pipe.Emplace<CBytesSinkPump>(passed);
            // With pass-through the pump has two outputs: its input goes on down the first pipe,
            // and the lines leave by output 1 into this second pipe.
            pipeLine.AddPipe(shape.Capacity).Append(pump, 1).Emplace<CBytesSinkPump>(lines);

            ASSERT_EQ(pipeLine.Run(), RunResult::Complete);
            EXPECT_TRUE(passed == page.Samples);
            EXPECT_EQ(FromRLE(lines, page.Width), expected);
        }
    }
}

TEST(BinarPump, TakesPagesOfAnySizeAtAnyResolution)
{
    const CResolution resolutions[] = {{1, 1}, {rational(1, 3), 9}, {200, 300}, {9600, 1}, {1, 9600}, {9600, 9600}};
    const CSize sizes[] = {{1, 0}, {1, 1}, {1, 160}, {170, 1}, {2, 2}, {57, 75}, {58, 76}, {112, 150}, {9, 151}};
    for (const CResolution& resolution : resolutions) {
        for (const CSize size : sizes) {
            SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy << " at " << resolution.X.ToDouble() << " x "
                                            << resolution.Y.ToDouble());
            // The first pixel is black and neighbours along rows and columns differ, so a page of
            // one pixel is black and one of height 0 is empty. Contrast is full, and the pattern
            // must come back unchanged however large or small the resolution.
            const CPixels checkerboard =
                GreyPage(size.cx, size.cy, [](int x, int y) { return (x + y + 1) % 2 * CPixels::Black; });
            EXPECT_EQ(Binarize(checkerboard, resolution), checkerboard);
        }
    }
}

TEST(BinarPump, RefusesAResolutionAtWhichItCannotHoldItsBands)
{
    // Only constructs the pump, so the refusal has to come before any data flows. The key is empty
    // when nothing is thrown.
    const auto errorAt = [](int width, const CResolution& resolution) {
        return ErrorKeyOf([&] { CBinarPump pump({width, MaxImageSize}, resolution, ImageColorType::RGB); });
    };
    constexpr int Huge = std::numeric_limits<int>::max();
    for (const CResolution& resolution : {CResolution(0, 300), {300, 0}, {Huge, 300}, {300, Huge}})
        EXPECT_EQ(errorAt(1, resolution), "ERR_TSL32_INCORRECT_RESOLUTION");
    // At the greatest width and height 20000 dots per inch is refused and 9600 accepted.
    EXPECT_EQ(errorAt(MaxImageSize, {20000, 20000}), "ERR_TSL32_INCORRECT_RESOLUTION");
    EXPECT_EQ(errorAt(MaxImageSize, {9600, 9600}), "");
}

TEST(BinarPump, APageLowerThanItsBandsGivesTheSameLinesInLessMemory)
{
    const CPixels page = ScannedPage(TextPage(200, 60), ColorPixelBytes);
    const auto binarize = [&](int height) {
        return RunInEveryPipe(
            [&] {
                return std::make_unique<CBinarPump>(CSize{page.Width, height}, DefaultResolution, ImageColorType::RGB);
            },
            page.Samples);
    };
    EXPECT_EQ(binarize(page.Height), binarize(UnknownHeight));
    // The same width and resolution are refused at the full height in the test above; with two
    // lines the bands are small enough.
    EXPECT_NO_THROW(CBinarPump({MaxImageSize, 2}, {20000, 20000}, ImageColorType::RGB));
}

TEST(BinarizationPump, IgnoresThePaddingOfLines)
{
    const CPixels page = PatchworkPage(161, 170, 4);
    // Lines of 161 bytes are padded to 164, a multiple of 4. The padding holds the line number
    // instead of zero, so reading it as pixels would disturb the result.
    const CPixels padded = GreyPage(164, page.Height, [&](int x, int y) { return x < page.Width ? page.At(x, y) : y; });
    const auto makePump = [&] {
        return std::make_unique<CBinarizationPump>(page.Size(), DefaultResolution, 8, PassThrough::No, 4);
    };

    EXPECT_EQ(FromRLE(RunInEveryPipe(makePump, padded.Samples), page.Width), Binarize(page));
}

TEST(BinarizationPump, UnpacksShallowGrey)
{
    // The page is already black and white, so it must come back exactly. Its width of 163 leaves 3
    // pixels for the last byte of a packed row.
    const CPixels page = TextPage(163, 170);
    const auto makePump = [&] { return std::make_unique<CBinarizationPump>(page.Size(), DefaultResolution, 1); };

    EXPECT_EQ(FromRLE(RunInEveryPipe(makePump, ToBitmapRows(page)), page.Width), page);
}
