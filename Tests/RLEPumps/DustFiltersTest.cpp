/*
 * Compares the two dust pumps with a model that finds the areas of a pixel page and whitens the
 * small ones. CDustFilter holds one set of settings for both sides: Run sends the page through the
 * pump as runs, Model applies the same settings to the pixels. The points filter is held against
 * that model with a limit of 1, since a lone pixel is an area of one.
 */
#include "FilterDustPump.h"
#include "PointsFilterPump.h"

#include "Areas.h"
#include "PumpRuns.h"

#include <gtest/gtest.h>

namespace {

using Rects = std::vector<CRect>;

struct CDustFilter {
    int MaxPixels = 0;
    // By default the whole image is included and nothing excluded, so a limit alone, as in
    // CDustFilter{10}, filters the full page.
    Rects Include{{0, 0, MaxImageSize, MaxImageSize}};
    Rects Exclude{};

    CPixels Run(const CPixels& page) const
    {
        const auto makePump = [&] {
            return std::make_unique<CFilterDustPump>(page.Width, Include, Exclude, MaxPixels);
        };
        return FromRLE(RunInEveryPipe(makePump, ToRLE(page)), page.Width);
    }

    CPixels Model(CPixels page) const
    {
        for (const CPixelArea& area : FindAreas(page)) {
            for (const CPoint pixel : area.Pixels) {
                // The limit is inclusive. Activity is judged row by row over the full width of the
                // area's bounds, so an area may lose its pixels in one row and keep them in
                // another where part of that width is not active.
                if (std::ssize(area.Pixels) <= MaxPixels && IsActive(area.Bounds.left, area.Bounds.right, pixel.y))
                    page.At(pixel.x, pixel.y) = CPixels::White;
            }
        }
        return page;
    }

    // Each x of the half-open range must lie in some included rectangle and in no excluded one.
    // Different x may be held by different rectangles, which makes their union count.
    bool IsActive(int left, int right, int y) const
    {
        for (int x = left; x < right; ++x) {
            const auto holdsPixel = [=](const CRect& rect) { return rect.Contains(CPoint{x, y}); };
            if (std::ranges::none_of(Include, holdsPixel) || std::ranges::any_of(Exclude, holdsPixel))
                return false;
        }
        return true;
    }
};

CPixels FilterPoints(const CPixels& page)
{
    const auto makePump = [&] { return std::make_unique<CPointsFilterPump>(page.Width); };
    return FromRLE(RunInEveryPipe(makePump, ToRLE(page)), page.Width);
}

} // namespace

TEST(FilterDustPump, DeletesExactlyTheSmallAreas)
{
    for (const double blackShare : {0.1, 0.3, 0.42}) {
        for (const CSize size : {CSize{1, 1}, CSize{1, 200}, CSize{90, 1}, CSize{70, 60}}) {
            const CPixels page = RandomBilevelPage(size.cx, size.cy, blackShare, size.cx);
            // A limit of 0 must leave the page unchanged, and the largest int must clear it.
            for (const int maxPixels : {0, 1, 2, 7, 40, std::numeric_limits<int>::max()}) {
                const CDustFilter filter{maxPixels};
                EXPECT_EQ(filter.Run(page), filter.Model(page)) << maxPixels << " pixels, black share " << blackShare;
            }
        }
    }
}

TEST(FilterDustPump, WaitsLongEnoughToTellAnUprightLineFromOneThatIsAPixelLonger)
{
    CPixels kept(5, 30);
    // Rows 2 to 12 make 11 pixels, one above the limit. The line in column 1 ends a row earlier,
    // has 10 and goes.
    kept.Fill({3, 2, 4, 13}, CPixels::Black);
    CPixels page = kept;
    page.Fill({1, 2, 2, 12}, CPixels::Black);
    EXPECT_EQ(CDustFilter{10}.Run(page), kept);
}

TEST(FilterDustPump, WorksWithinTheIncludedRectanglesLessTheExcludedOnes)
{
    std::mt19937 random(1);
    const auto randomRects = [&](int count, int maxSide) {
        Rects rects(count);
        for (CRect& rect : rects) {
            rect = CRect::OfSize({int(random() % maxSide), int(random() % maxSide)});
            // Offsets run from -10 to 59, so rectangles may hang over any edge of the page, and a
            // side of 0 makes an empty one.
            rect.Offset(int(random() % 70) - 10, int(random() % 70) - 10);
        }
        return rects;
    };
    for (int round = 0; round < 20; ++round) {
        const CPixels page = RandomBilevelPage(60, 60, 0.25, round);
        // Round 0 has no included rectangle, so nothing may be deleted there.
        const CDustFilter filter{12, randomRects(round, 40), randomRects(round % 4, 20)};
        EXPECT_EQ(filter.Run(page), filter.Model(page)) << "round " << round;
    }
}

TEST(FilterDustPump, TakesRectanglesThatOverlapOrTouchAsOne)
{
    CPixels page(30, 1);
    page.Fill({2, 0, 28, 1}, CPixels::Black);
    // The black run from 2 to 28 has exactly 26 pixels and fits in none of the three rectangles.
    // Only their union, given out of order, covers it.
    const CDustFilter filter{26, {{0, 0, 10, 1}, {20, 0, 30, 1}, {8, 0, 20, 1}}};
    EXPECT_EQ(filter.Run(page), CPixels(30, 1));
}

TEST(PointsFilterPump, DeletesExactlyTheLonePixels)
{
    for (const double blackShare : {0.03, 0.2, 0.5}) {
        for (const CSize size : {CSize{1, 50}, CSize{80, 2}, CSize{80, 3}, CSize{21, 1500}}) {
            const CPixels page = RandomBilevelPage(size.cx, size.cy, blackShare, size.cy);
            EXPECT_EQ(FilterPoints(page), CDustFilter{1}.Model(page)) << "black share " << blackShare;
        }
    }
}

// The search for the next point looks at many runs at once, here at more than one such group.
TEST(PointsFilterPump, DeletesALonePixelBehindManyLongerRuns)
{
    CPixels page(400, 3);
    // This gives 100 runs of two pixels with gaps of one, ahead of the lone pixel at 350.
    for (int x = 0; x < 300; x += 3)
        page.Fill({x, 1, x + 2, 2}, CPixels::Black);
    page.At(350, 1) = CPixels::Black;
    page.At(380, 1) = CPixels::Black;
    // Touches the pixel at 380 only by a corner, which is enough for both to stay.
    page.At(381, 0) = CPixels::Black;
    CPixels filtered = page;
    filtered.At(350, 1) = CPixels::White;
    EXPECT_EQ(FilterPoints(page), filtered);
}

// A single line keeps even its lone pixels, unlike in the model, so the sizes compared with the
// model above have at least two lines.
TEST(PointsFilterPump, LeavesAPageOfOneLineAsItIs)
{
    const CPixels page = RandomBilevelPage(80, 1, 0.2, 1);
    EXPECT_EQ(FilterPoints(page), page);
}
