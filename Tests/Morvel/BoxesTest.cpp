/*
 * Checks the interval list, the rectangle walker and the pumps that cut, invert and paint boxes
 * against plain models that are slow but easy to follow. For the pumps, RandomCases makes pages
 * with boxes, Apply sends the lines of a page through the pump for its colour type, and Model
 * works out the same page pixel by pixel from the boxes that cover each one. A test of a pump adds
 * the rule for a sample, as the function it hands to Model. The random generators have fixed
 * seeds, so a failure can be repeated.
 */
#include "ColorBoxesPumps.h"
#include "PumpRuns.h"
#include "RLEBoxesPumps.h"
#include "Scratch.h"

#include <gmock/gmock.h>

#include <array>

namespace {

using enum ImageColorType;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::array Types{RLE, Gray8, ImageColorType::RGB, YCC};

struct CBoxCase {
    CPageLayout Layout;
    CPixels Page;
    std::vector<CRect> Boxes;
};

// Some boxes are empty, and some reach beyond the page.
std::vector<CRect> RandomBoxes(CSize size, int count, std::mt19937& random)
{
    // Both bounds are included, so a width or height below may be -1 or 0, which makes the box
    // empty.
    const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    std::vector<CRect> boxes;
    for (int i = 0; i < count; ++i) {
        // The braces fix the order of the random calls from left to right, which the arguments of
        // a function would not, so the boxes do not depend on the compiler's choice.
        const CPoint corner{between(-5, size.cx + 1), between(-5, size.cy + 1)};
        boxes.push_back({corner.x, corner.y, corner.x + between(-1, 12), corner.y + between(-1, 12)});
    }
    return boxes;
}

std::vector<CBoxCase> RandomCases()
{
    std::mt19937 random(1);
    std::vector<CBoxCase> cases;
    for (const ImageColorType type : Types) {
        // Pages of one pixel, one column and one line are the extremes. With 60 boxes on pages
        // this small, overlaps are frequent.
        for (const CSize size : {CSize{1, 1}, {1, 20}, {20, 1}, {45, 38}}) {
            for (const int boxCount : {1, 8, 60}) {
                cases.push_back({{type, size.cx, size.cy},
                                 type == RLE ? RandomBilevelPage(size.cx, size.cy, 0.7, boxCount)
                                             : RandomPage(size.cx, size.cy, type == Gray8 ? 1 : 3, boxCount),
                                 RandomBoxes(size, boxCount, random)});
            }
        }
    }
    return cases;
}

template<class RLEPump, class ColorPump, class... Colors>
CPixels Apply(const CBoxCase& test, const Colors&... colors)
{
    // RunInEveryPipe takes a function that makes a pump, not a pump, so each call here must build
    // a new one. The colours are passed on for the paint pumps and are absent for the others.
    const auto makePump = [&]() -> std::unique_ptr<CPump> {
        if (test.Layout.ColorType == RLE)
            return std::make_unique<RLEPump>(test.Layout, test.Boxes, colors...);
        return std::make_unique<ColorPump>(test.Layout, test.Boxes, colors...);
    };
    const ImageColorType type = test.Layout.ColorType;
    return FromLines(RunInEveryPipe(makePump, ToLines(test.Page, type)), type, test.Page.Width);
}

// Replaces every sample by change(sample, channel, the indexes of the boxes that cover its pixel).
template<class Change>
CPixels Model(const CBoxCase& test, Change change)
{
    CPixels page = test.Page;
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            std::vector<int> covering;
            for (int box = 0; box < std::ssize(test.Boxes); ++box) {
                if (test.Boxes[box].Contains(CPoint{x, y}))
                    covering.push_back(box);
            }
            // The cast keeps the low eight bits, so a change may return a negative or wider
            // number: ~10 is -11 and is stored as 245.
            for (int channel = 0; channel < page.Channels; ++channel)
                page.At(x, y, channel) = static_cast<uint8_t>(change(page.At(x, y, channel), channel, covering));
        }
    }
    return page;
}

} // namespace

TEST(IntervalList, HoldsTheLastValueOfEachPixelInTheFewestIntervals)
{
    constexpr int Width = 40;
    // Must differ from the values that are inserted, 0 to 2, to mark pixels that no range has
    // covered.
    constexpr uint32_t Unset = 9;
    std::mt19937 random(2);
    for (int round = 0; round < 200; ++round) {
        CIntervalList list;
        std::vector<uint32_t> pixels(Width, Unset);
        for (int i = 0; i < 20; ++i) {
            const int start = random() % Width;
            // The length may be 0, so empty ranges are inserted too, and the end is held to the
            // width.
            const int end = std::min<int>(start + random() % 12, Width);
            const uint32_t value = random() % 3;
            list.InsertRange(start, end, value);
            std::fill(pixels.begin() + start, pixels.begin() + end, value);

            // Builds the longest possible runs from the pixels. If 3 to 5 and then 5 to 9 are set
            // to the same value, a single interval from 3 to 9 is expected, so the list must join
            // neighbours.
            std::vector<CInterval> expected;
            for (int x = 0; x < Width; ++x) {
                if (pixels[x] != Unset && x > 0 && pixels[x - 1] == pixels[x])
                    ++expected.back().End;
                else if (pixels[x] != Unset)
                    expected.push_back({x, x + 1, pixels[x]});
            }
            ASSERT_TRUE(std::ranges::equal(list, expected));
        }
    }
}

TEST(RectWalker, TellsWhichRectanglesBeginCrossAndEnd)
{
    const auto listed = [](std::span<const int> indexes) { return std::vector(indexes.begin(), indexes.end()); };
    const CRect rects[] = {{0, -3, 1, 2}, {0, 0, 1, 2}, {0, -9, 1, -1}, {0, 0, 1, 0}, {0, -1, 1, 1}, {0, 0, 1, 2}};
    CRectWalker walker(rects);
    // The second walk shows that Start clears what the first one left.
    for (int walk = 0; walk < 2; ++walk) {
        walker.Start(-1);
        EXPECT_THAT(listed(walker.Entered()), ElementsAre(4, 0));
        walker.NextLine();
        EXPECT_THAT(listed(walker.Entered()), ElementsAre(1, 5));
        EXPECT_THAT(listed(walker.Active()), ElementsAre(4, 1, 5, 0));
        walker.NextLine();
        EXPECT_THAT(listed(walker.Left()), ElementsAre(4));
        walker.NextLine();
        EXPECT_THAT(listed(walker.Active()), IsEmpty());
        walker.NextLine();
        EXPECT_FALSE(walker.HasChanged());
    }
}

TEST(BoxPumps, CutWhitensWhatLiesOutsideAllBoxes)
{
    for (CBoxCase& test : RandomCases()) {
        const CRect whole = CRect::OfSize(test.Page.Size());
        for (CRect& box : test.Boxes)
            box = IntersectRect(box, whole);
        // The cut pumps accept only a page that is cropped to its boxes. One pixel in each of two
        // opposite corners stretches the bounds of the boxes to the whole page.
        test.Boxes.push_back({0, 0, 1, 1});
        test.Boxes.push_back({whole.right - 1, whole.bottom - 1, whole.right, whole.bottom});

        const ImageColorType type = test.Layout.ColorType;
        const CPixels expected = Model(test, [&](int sample, int channel, const std::vector<int>& covering) {
            // White is 255 in RGB and in the first channel of YCC, 0 in the other two channels of
            // YCC, and 0 on bilevel and grey pages, where a higher sample is darker.
            const int white = type == ImageColorType::RGB || (type == YCC && channel == 0) ? 255 : 0;
            return covering.empty() ? white : sample;
        });
        EXPECT_EQ((Apply<CRLECutBoxesPump, CColorCutBoxesPump>(test)), expected) << ToNumber(type);
    }
}

TEST(BoxPumps, InvertChangesAnOverlapOnceAndTurnsWhiteIntoBlack)
{
    for (const CBoxCase& test : RandomCases()) {
        const bool isYCC = test.Layout.ColorType == YCC;
        const CPixels expected = Model(test, [&](int sample, int channel, const std::vector<int>& covering) {
            if (covering.empty())
                return sample;
            // The later channels of YCC are signed around 0, so they are negated: 5 becomes -5,
            // stored as 251. The number of covering boxes plays no part, so an overlap is not
            // turned back.
            return isYCC && channel > 0 ? -sample : ~sample;
        });
        EXPECT_EQ((Apply<CRLEInvertBoxesPump, CColorInvertBoxesPump>(test)), expected)
            << ToNumber(test.Layout.ColorType);
    }
}

TEST(BoxPumps, PaintLetsBlackWinOnBilevelPagesAndTheLowestBoxOnOthers)
{
    std::mt19937 random(3);
    for (const CBoxCase& test : RandomCases()) {
        const ImageColorType type = test.Layout.ColorType;
        std::vector<COLORREF> colors(test.Boxes.size());
        for (COLORREF& color : colors)
            color = type == RLE     ? random() % 2 * WhiteColor
                    : type == Gray8 ? random() % 256 * 0x010101
                                    : random() & WhiteColor;

        // The box with the highest rank gives the colour. On bilevel pages any black box beats the
        // white ones. Elsewhere the greatest bottom wins, then the smallest top, then the highest
        // index, which is the last place in the order that the walker test expects.
        const auto rank = [&](int box) {
            return type == RLE ? std::tuple(int{colors[box] == BlackColor}, 0, 0)
                               : std::tuple(test.Boxes[box].bottom, -test.Boxes[box].top, box);
        };
        const CPixels expected = Model(test, [&](uint32_t sample, int channel, const std::vector<int>& covering) {
            if (covering.empty())
                return sample;
            const COLORREF color = colors[std::ranges::max(covering, {}, rank)];
            // Channel 0 is the lowest byte of the colour. Grey and bilevel samples are
            // complemented, so black, 0, becomes 255.
            return IsColorColorType(type) ? color >> 8 * channel : ~color;
        });
        EXPECT_EQ((Apply<CRLEPaintBoxesPump, CColorPaintBoxesPump>(test, colors)), expected) << ToNumber(type);
    }
}

TEST(BoxPumps, ManyBoxesMakeTheShortLinesOfATallPageAsLongAsCanBe)
{
    const CSize size{301, 1000};
    CBoxCase test{{RLE, size.cx, size.cy}, CPixels(size.cx, size.cy, 1, CPixels::Black), {}};
    CPixels stripes(size.cx, size.cy);
    // Columns 0, 2, up to 300 make 151 stripes of 100 boxes each. Black and white alternate at
    // every pixel, which gives the most runs a line can have. The odd width puts a box on the last
    // column, so the page counts as cropped.
    for (int x = 0; x < size.cx; x += 2) {
        for (int y = 0; y < size.cy; y += 10)
            test.Boxes.push_back({x, y, x + 1, y + 10});
        stripes.Fill({x, 0, x + 1, size.cy}, CPixels::Black);
    }
    EXPECT_EQ((Apply<CRLECutBoxesPump, CColorCutBoxesPump>(test)), stripes);

    // Now the page is white, and inverting or blackening the same boxes must give the stripes that
    // cutting left of a black page.
    test.Page = CPixels(size.cx, size.cy);
    EXPECT_EQ((Apply<CRLEInvertBoxesPump, CColorInvertBoxesPump>(test)), stripes);
    EXPECT_EQ((Apply<CRLEPaintBoxesPump, CColorPaintBoxesPump>(test, std::vector(test.Boxes.size(), BlackColor))),
              stripes);
}

TEST(BoxPumps, RefuseAnUncroppedPageAndAColourThatTheLinesCannotHold)
{
    const std::vector<CRect> boxes{{0, 0, 5, 4}};
    EXPECT_EQ(ErrorKeyOf([&] { CRLECutBoxesPump({RLE, 5, 5}, boxes); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CColorCutBoxesPump({Gray8, 4, 4}, boxes); }), "ERR_ASSERTION");
    // Mid-grey is neither black nor white, and the colour of the last case has unequal bytes, so
    // it is not a grey.
    EXPECT_EQ(ErrorKeyOf([&] {
                  CRLEPaintBoxesPump({RLE, 5, 5}, boxes, std::array{COLORREF{0x808080}});
              }),
              "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] {
                  CColorPaintBoxesPump({Gray8, 5, 5}, boxes, std::array{COLORREF{0x0000FF}});
              }),
              "ERR_ASSERTION");
}
