#include "ColorSkewCorrector.h"

#include "PageFixtures.h"
#include "PumpRuns.h"

#include <gtest/gtest.h>

namespace {

CPixels Model(const CPixels& page, rational tangent, CSize size, CPoint origin)
{
    CPixels result(size.cx, size.cy, page.Channels, page.Channels == 1 ? 0 : 255);
    const int step = tangent == 0 ? INT32_MAX : tangent.Denominator() / std::abs(tangent.Numerator());
    for (int y = origin.y; y < origin.y + page.Height; ++y) {
        for (int x = origin.x; x < origin.x + page.Width; ++x) {
            CPoint target;
            if (tangent > 0) {
                target.x = x - size.cy / step + y / step;
                target.y = y - target.x / step;
            } else {
                target.y = y - size.cx / step + x / step;
                target.x = x - (target.y - 2 * (x / step)) / step;
            }
            if (!result.Contains(target.x, target.y))
                continue;
            const bool isDoubled = tangent < 0 && (x + 1) % step == 0 && target.x + 1 < size.cx;
            for (int column = target.x; column <= target.x + isDoubled; ++column) {
                for (int channel = 0; channel < page.Channels; ++channel)
                    result.At(column, target.y, channel) = page.At(x - origin.x, y - origin.y, channel);
            }
        }
    }
    return result;
}

TEST(ColorSkewCorrector, PlacesEveryPixelOfAnyRectangleInAnyPage)
{
    const rational tangents[] = {0, {37, 2000}, {1, 12}, {1, 5}, {2, 5}, 1};
    std::mt19937 random(1);
    const auto upTo = [&](int limit) { return static_cast<int>(random() % (limit + 1)); };
    for (int trial = 0; trial < 400; ++trial) {
        const int limit = trial % 4 == 0 ? 3 : 70;
        const CPixels page = RandomPage(1 + upTo(limit), 1 + upTo(limit), upTo(1) == 0 ? 1 : 3, trial);
        const rational tangent = tangents[upTo(std::size(tangents) - 1)] * (upTo(1) == 0 ? 1 : -1);
        const CSize size{1 + upTo(limit), 1 + upTo(limit)};
        CRect source = CRect::OfSize(page.Size());
        source.Offset(upTo(limit / 3), upTo(limit / 3));

        const Bytes lines = RunInEveryPipe(
            [&] { return std::make_unique<CColorSkewCorrector>(tangent, page.Channels, size, source); }, page.Samples);
        ASSERT_EQ(lines, Model(page, tangent, size, source.TopLeft()).Samples) << "trial " << trial;
    }
}

TEST(ColorSkewCorrector, FillsTheLinesThatAFlatOrNarrowSourceLeavesOut)
{
    const rational tangent(37, 2000);
    for (const CSize sourceSize : {CSize{594, 3}, CSize{1, 300}}) {
        const CPixels page = RandomPage(sourceSize.cx, sourceSize.cy, 1, 1);
        const CSize size{sourceSize.cx, sourceSize.cy + 42};
        const Bytes lines =
            RunPump(std::make_unique<CColorSkewCorrector>(tangent, 1, size, CRect::OfSize(sourceSize)), page.Samples);
        EXPECT_EQ(lines, Model(page, tangent, size, {0, 0}).Samples);
    }
}

TEST(ColorSkewCorrector, MovesAWholePageByTheSineAndReportsItsNewSize)
{
    EXPECT_EQ(GetColorSkewCorrectedSize({1, 100}, {1000, 2000}), (CSize{1020, 2010}));

    const CPixels page = RandomPage(300, 200, 3, 1);
    for (const rational tangent : {rational(1, 20), rational(-1, 20)}) {
        CPageLayout layout{ImageColorType::RGB, page.Width, page.Height};
        const Bytes lines = RunPump(CreateColorSkewCorrector(layout, tangent), page.Samples);
        EXPECT_EQ(layout.Size(), (CSize{311, 215}));
        EXPECT_EQ(lines, Model(page, tangent, layout.Size(), {9, 14}).Samples);
    }
}

TEST(ColorSkewCorrector, AnyWindowIsThatPartOfTheWholeStraightenedPage)
{
    const rational tangents[] = {{37, 2000}, {4001, 50001}, {1, 12}, {1, 5}, {2, 5}, 1};
    std::mt19937 random(1);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto randomRect = [&](CSize size) {
        const CPoint corner{below(size.cx), below(size.cy)};
        return CRect{corner.x, corner.y, corner.x + 1 + below(size.cx - corner.x),
                     corner.y + 1 + below(size.cy - corner.y)};
    };
    for (int trial = 0; trial < 60; ++trial) {
        const CPixels page = RandomPage(1 + below(150), 1 + below(150), trial % 5 == 0 ? 3 : 1, trial);
        const rational tangent = tangents[below(std::size(tangents))] * (trial % 2 == 0 ? 1 : -1);
        const CPageLayout layout{page.Channels == 1 ? ImageColorType::Gray8 : ImageColorType::RGB, page.Width,
                                 page.Height};
        CPageLayout straight = layout;
        const Bytes lines = RunPump(CreateColorSkewCorrector(straight, tangent), page.Samples);
        const CPixels whole(straight.Width, straight.Height, page.Channels, lines);

        for (int round = 0; round < 20; ++round) {
            const CRect window = round == 0 ? CRect::OfSize(whole.Size()) : randomRect(whole.Size());
            const CRect block = GetColorSkewSourceBlock(layout, tangent, window);
            CPixels part(window.Width(), window.Height(), page.Channels, page.Channels == 1 ? 0 : 255);
            if (!block.IsEmpty()) {
                part.Samples = RunPump(CreateColorSkewWindowCorrector(layout, tangent, window),
                                       Cropped(page, block).Samples, {0x1000});
            }
            ASSERT_EQ(part, Cropped(whole, window)) << "trial " << trial << ", round " << round;
        }
    }
}

} // namespace
