#include "PumpFactories.h"

#include "Areas.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using Type = ImageColorType;
using CFactory = std::function<std::unique_ptr<CPump>(CPageLayout&)>;

CPixels SamplePage(ImageColorType type, int width, int height)
{
    return IsBilevelColorType(type) ? RandomBilevelPage(width, height, 0.5, 1)
                                    : RandomPage(width, height, IsColorColorType(type) ? 3 : 1, 1);
}

// Also expects the lines to be what the factory says they are.
CPixels Apply(const CFactory& factory, const CPixels& page, ImageColorType type)
{
    CPageLayout layout;
    const Bytes lines = RunInEveryPipe(
        [&] {
            layout = {type, page.Width, page.Height};
            return factory(layout);
        },
        ToLines(page, type));
    const CPixels result = FromLines(lines, layout.ColorType, layout.Width);
    EXPECT_EQ(result.Size(), layout.Size());
    return result;
}

// White is no darkness, full light in RGB, and full luminance without chroma in YCC.
CPixels CutModel(const CPixels& page, ImageColorType type, const std::vector<CRect>& boxes, const CRect& bounds)
{
    const Bytes white = type == Type::YCC ? Bytes{255, 0, 0} : Bytes(page.Channels, type == Type::RGB ? 255 : 0);
    CPixels result(bounds.Width(), bounds.Height(), page.Channels);
    for (size_t i = 0; i < result.Samples.size(); ++i)
        result.Samples[i] = white[i % white.size()];
    for (const CRect& box : boxes) {
        const CRect onPage = IntersectRect(box, CRect::OfSize(page.Size()));
        for (int y = onPage.top; y < onPage.bottom; ++y) {
            for (int x = onPage.left; x < onPage.right; ++x) {
                for (int channel = 0; channel < page.Channels; ++channel)
                    result.At(x - bounds.left, y - bounds.top, channel) = page.At(x, y, channel);
            }
        }
    }
    return result;
}

} // namespace

TEST(PumpFactories, GiveNoPumpWhenNothingChanges)
{
    const CFactory factories[] = {
        [](CPageLayout& layout) { return CreateRLERotatePump(layout, ImageRotation::None); },
        [](CPageLayout& layout) { return CreateScalePump(layout, Type::RLE, rational(2, 2), rational(3, 3)); },
        [](CPageLayout& layout) { return CreateShiftScalePump(layout, Type::Gray8, 0); },
        [](CPageLayout& layout) { return CreateColumnCropPump(layout, 0, 20); },
        [](CPageLayout& layout) { return CreateRowCropPump(layout, 0, 10); },
        [](CPageLayout& layout) {
            return CreateCutBoxesPump(layout, std::array{CRect{0, 0, 20, 10}});
        },
        [](CPageLayout& layout) { return CreatePaintBoxesPump(layout, {}, {}); },
        [](CPageLayout& layout) { return CreateInvertBoxesPump(layout, {}); },
        [](CPageLayout& layout) { return CreateSkewCorrectionPump(layout, 0, 5); },
        [](CPageLayout& layout) { return CreateDustFilterPump(layout, 0); },
        [](CPageLayout& layout) { return CreateNullFilterPump(layout); },
    };
    for (const CFactory& factory : factories) {
        CPageLayout layout{Type::RLE, 20, 10};
        EXPECT_EQ(factory(layout), nullptr) << &factory - factories;
        EXPECT_EQ(layout, (CPageLayout{Type::RLE, 20, 10}));
    }
}

TEST(PumpFactories, RefuseWithAnErrorToGrowAPageBeyondTheLimit)
{
    const CFactory factories[] = {
        [](CPageLayout& layout) { return CreateScalePump(layout, Type::RLE, rational(1, 2), rational(32512, 32511)); },
        [](CPageLayout& layout) { return CreateUniformScalePump(layout, Type::RGB, INT32_MAX); },
        [](CPageLayout& layout) { return CreateColumnExpandPump(layout, INT32_MAX, INT32_MAX); },
        [](CPageLayout& layout) { return CreateRowExpandPump(layout, 0, 1); },
        [](CPageLayout& layout) { return CreateColumnCropPump(layout, INT32_MIN, INT32_MAX); },
        [](CPageLayout& layout) { return CreateSkewCorrectionPump(layout, rational(1, 2000), 5); },
    };
    for (const ImageColorType type : {Type::RLE, Type::Gray8}) {
        for (const CFactory& factory : factories) {
            CPageLayout layout{type, MaxImageSize, MaxImageSize};
            EXPECT_EQ(ErrorKeyOf([&] { factory(layout); }), "ERR_MORVL_CANT_PREPARE_IMAGE") << &factory - factories;
        }
    }
}

TEST(PumpFactories, CutBoxesCropsAndPadsOnEverySide)
{
    const std::pair<std::vector<CRect>, CRect> cases[] = {
        {{{3, 2, 9, 7}}, {3, 2, 9, 7}},
        {{{-10, -1, 25, 12}}, {-10, -1, 25, 12}},
        {{{19, 9, 22, 11}}, {19, 9, 22, 11}},
        {{{-2, 4, 5, 6}, {8, -3, 12, 5}}, {-2, -3, 12, 6}},
    };
    for (const ImageColorType type : {Type::RLE, Type::Gray8, Type::RGB, Type::YCC}) {
        const CPixels page = SamplePage(type, 20, 10);
        for (const auto& boxCase : cases) {
            EXPECT_EQ(Apply([&](CPageLayout& layout) { return CreateCutBoxesPump(layout, boxCase.first); }, page, type),
                      CutModel(page, type, boxCase.first, boxCase.second));
        }
    }
}

TEST(PumpFactories, ScaleBetweenAnyTypesToTheSizeTheyReport)
{
    const std::pair<rational, rational> ratios[] = {{rational(1, 2), 2},
                                                    {rational(5, 3), rational(2, 7)},
                                                    {rational(1, 1000), rational(1, 1000)},
                                                    {1, rational(3, 2)},
                                                    {1, 1}};
    for (const ImageColorType from : {Type::RLE, Type::Bitmap, Type::Gray8, Type::RGB, Type::YCC}) {
        for (const ImageColorType to : {Type::RLE, Type::Bitmap, Type::Gray8, Type::RGB, Type::YCC}) {
            for (const auto& ratio : ratios) {
                CResolution resolution;
                const auto scale = [&](CPageLayout& layout) {
                    auto pump = CreateScalePump(layout, to, ratio.first, ratio.second);
                    resolution = layout.Resolution;
                    return pump;
                };
                const CPixels scaled = Apply(scale, SamplePage(from, 21, 10), from);
                EXPECT_EQ(scaled.Size(), (CSize{(ratio.first * 21).Ceil(), (ratio.second * 10).Ceil()}));
                EXPECT_EQ(resolution, CResolution(ratio.first * 300, ratio.second * 300));
            }
        }
    }
}

TEST(PumpFactories, PaintYCCLinesWithAnRGBColour)
{
    const auto paint = [](CPageLayout& layout) {
        return CreatePaintBoxesPump(layout, std::array{CRect{0, 0, 1, 1}}, std::array{RGB(255, 0, 0)});
    };
    EXPECT_EQ(Apply(paint, CPixels(1, 1, 3), Type::YCC).Samples, (Bytes{76, static_cast<uint8_t>(-43), 127}));
}

TEST(PumpFactories, FilterTheSpecksOfAWholePageAsTheirAreasSay)
{
    // Sparse enough for specks of every size, and one page of a single line.
    for (const CPixels& page : {RandomBilevelPage(120, 90, 0.2, 5), RandomBilevelPage(60, 1, 0.5, 6)}) {
        for (const int dustArea : {1, 2, 5}) {
            CPixels model = page;
            for (const CPixelArea& area : FindAreas(page)) {
                const bool isPoint = area.Pixels.size() == 1 && page.Height > 1;
                if (isPoint || (dustArea > 1 && std::ssize(area.Pixels) <= dustArea)) {
                    for (const CPoint point : area.Pixels)
                        model.At(point.x, point.y) = CPixels::White;
                }
            }
            EXPECT_EQ(
                Apply([&](CPageLayout& layout) { return CreateDustFilterPump(layout, dustArea); }, page, Type::RLE),
                model)
                << page.Height << " lines, specks of " << dustArea;
        }
    }
}

TEST(PumpFactories, FilterPointsEverywhereAndLargerSpecksWithinTheAreas)
{
    CPixels page(40, 20);
    page.Fill({30, 3, 32, 5}, CPixels::Black);
    CPixels withoutDust = page;
    page.Fill({5, 3, 7, 5}, CPixels::Black);
    CPixels withoutPoints = page;
    page.At(35, 15) = CPixels::Black;

    const auto filter = [](int dustArea) {
        return [=](CPageLayout& layout) {
            return CreateAreaDustFilterPump(layout, dustArea, std::array{CRect{-5, -5, 20, 99}, CRect{50, 0, 60, 9}},
                                            {});
        };
    };
    EXPECT_EQ(Apply(filter(1), page, Type::RLE), withoutPoints);
    EXPECT_EQ(Apply(filter(4), page, Type::RLE), withoutDust);
}
