/*
 * Compares CRegion with a plain model and with results worked out by hand. RegionOf builds a
 * region from a whole list of rectangles at once, while CoverRowByRow adds the expected spans with
 * AppendBand, row after row, so the two reach the same bands by different paths. The random test
 * puts regions through unions and an intersection; the later tests state exact results for
 * containment, scaling and shears.
 */
#include "Region.h"

#include "Scratch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using CRects = CArray<CRect>;

CRegion RegionOf(const CRects& rects)
{
    return CRegion(std::span<const CRect>(rects));
}

// The span from the leftmost to the rightmost covered column of row y, gaps included. For {0, 0,
// 10, 10} and {20, 5, 30, 15}, row 5 gives {0, 5, 30, 6}. A row that no rectangle reaches gives an
// empty span.
CRect RowSpan(std::span<const CRect> rects, int y)
{
    CRect span;
    for (const CRect& rect : rects)
        span = UnionRect(span, IntersectRect(rect, {-1000, y, 1000, y + 1}));
    return span;
}

// One span for each row, in as few bands as there can be.
CRects CoverRowByRow(const CRects& rects)
{
    CRegion cover;
    // RandomRects stays between rows -10 and 60, well inside this range.
    for (int y = -100; y < 200; ++y) {
        if (const CRect span = RowSpan(rects, y); !span.IsEmpty())
            cover.AppendBand(span);
    }
    return cover;
}

CRects RandomRects(std::mt19937& random, int count)
{
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    CRects rects;
    for (int i = 0; i < count; ++i) {
        // Coarse columns make edges coincide often, and a width or height of zero gives empty
        // rectangles.
        const CPoint corner{below(4) * 10, below(60) - 10};
        rects.Add({corner.x, corner.y, corner.x + below(3) * 10, corner.y + below(12)});
    }
    return rects;
}

TEST(Region, AUnionCoversWhatLiesBetweenRectanglesOnTheSameRows)
{
    EXPECT_EQ(RegionOf({{0, 0, 10, 10}, {20, 5, 30, 15}}), CRects({{0, 0, 10, 5}, {0, 5, 30, 10}, {20, 10, 30, 15}}));
    EXPECT_EQ(RegionOf({{0, 10, 10, 20}, {0, 0, 10, 10}}), CRects({{0, 0, 10, 20}}));
}

TEST(Region, UnionsAndIntersectionsAgreeWithAModelRowByRow)
{
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        CRects rects = RandomRects(random, round % 9);
        const CRects more = RandomRects(random, round % 7);
        CRegion region = RegionOf(rects);
        ASSERT_EQ(region, CoverRowByRow(rects));

        region.Union(RegionOf(more));
        // A region united with itself must stay as it is.
        region.Union(region);
        rects.Append(more);
        ASSERT_EQ(region, CoverRowByRow(rects));

        const CRect window = RandomRects(random, 1).First();
        CRects inside;
        CRect bounds;
        for (const CRect& band : region)
            bounds = UnionRect(bounds, inside.Add(IntersectRect(band, window)));
        ASSERT_EQ(region.BoundsWithin(window), bounds);
        region.Intersect(window);
        ASSERT_EQ(region, CoverRowByRow(inside));
    }
}

TEST(Region, ContainsOnlyRectanglesWhoseEveryRowItCovers)
{
    const CRegion region = RegionOf({{0, 0, 10, 5}, {2, 5, 20, 10}, {0, 12, 10, 15}});

    EXPECT_TRUE(region.Contains({}));
    EXPECT_TRUE(region.Contains(region));
    EXPECT_TRUE(region.Contains(CRects{{2, 1, 10, 10}, {0, 12, 3, 13}}));
    // In turn these fail in row 5, which starts at 2; in row 4, which ends at 10; in the gap from
    // 10 to 12; above the region; and below it.
    for (const CRect& rect : CRects{{1, 1, 10, 6}, {2, 4, 11, 6}, {2, 9, 5, 13}, {2, -1, 5, 2}, {2, 14, 5, 16}})
        EXPECT_FALSE(region.Contains({&rect, 1})) << rect.left << ", " << rect.top;
}

TEST(Region, ScalingKeepsARowOfACollapsedBandUnlessItIsTheLast)
{
    const auto scaled = [](const CRects& rects, rational ratio) {
        CRegion region = RegionOf(rects);
        region.Scale(ratio, ratio);
        return region;
    };

    // The band of row 0 shrinks to nothing but keeps that row, so the next one, scaled to rows 0
    // to 2, begins at row 1.
    EXPECT_EQ(scaled({{0, 0, 9, 1}, {0, 1, 3, 4}}, {1, 2}), CRects({{0, 0, 4, 1}, {0, 1, 1, 2}}));
    EXPECT_EQ(scaled({{0, 0, 3, 1}}, {1, 2}), CRects());
    EXPECT_EQ(scaled({{-3, -3, 3, 3}}, {1, 2}), CRects({{-2, -2, 1, 1}}));
    EXPECT_EQ(ErrorKeyOf([&] { scaled({{0, 0, 3, 3}}, 1 << 30); }), "ERR_RATIONAL_OVERFLOW");
}

TEST(Region, AHorizontalShearChangesItsShiftAtMostOnceInAStep)
{
    const auto sheared = [](const CRects& rects, rational tangent) {
        CRegion region = RegionOf(rects);
        region.ShearHorizontal(tangent);
        return region;
    };

    EXPECT_EQ(sheared({{0, 0, 5, 10}}, {1, 4}), CRects({{0, 0, 5, 4}, {1, 4, 6, 8}, {2, 8, 7, 10}}));
    EXPECT_EQ(sheared({{0, 0, 5, 8}}, {2, 5}), CRects({{0, 0, 5, 2}, {1, 2, 6, 4}, {2, 4, 7, 7}, {3, 7, 8, 8}}));
    // The shift counts from the top of the region, row 10, and goes on through the gap: row 30
    // moves by -20/4 = -5 and row 34 by -6.
    EXPECT_EQ(sheared({{0, 10, 5, 12}, {0, 30, 5, 35}}, {-1, 4}),
              CRects({{0, 10, 5, 12}, {-5, 30, 0, 34}, {-6, 34, -1, 35}}));
}

TEST(Region, AVerticalShearSlantsEachBandFromTheLeftOfTheRegion)
{
    const auto sheared = [](const CRects& rects, rational tangent) {
        CRegion region = RegionOf(rects);
        region.ShearVertical(tangent);
        return region;
    };

    // Columns 10 to 20 rise to rows 9 to 14 while the left half stays at 10 to 15; the rows that
    // both share become the wide band.
    EXPECT_EQ(sheared({{0, 10, 20, 15}}, {1, 10}), CRects({{10, 9, 20, 10}, {0, 10, 20, 14}, {0, 14, 10, 15}}));
    EXPECT_EQ(sheared({{0, 10, 20, 15}}, {-1, 10}), CRects({{0, 11, 10, 12}, {0, 12, 20, 16}, {10, 16, 20, 17}}));
    EXPECT_EQ(sheared({{0, 0, 5, 2}, {25, 10, 30, 12}}, {1, 10}), CRects({{0, 0, 5, 2}, {25, 7, 30, 10}}));
}

} // namespace
