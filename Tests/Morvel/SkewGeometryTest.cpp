#include "SkewGeometry.h"

#include "ColorSkewCorrector.h"
#include "PumpRuns.h"
#include "RLESkewCorrector.h"
#include "Scratch.h"
#include "StartedLibrary.h"

#include <gtest/gtest.h>

namespace {

// Slopes of both signs, among them some whose terms are both odd and some that are far from a whole fraction.
const rational Slopes[] = {{1, 100}, {-1, 100}, {27, 2000}, {-9, 400}, {17, 400}, {-117, 2000},
                           {1, 125}, {3, 125},  {-7, 75},   {1, 7},    {-2, 3},   1};

// Every pixel of an RGB page carries its own number, which is never that of white.
CPixels NumberedPage(CSize size)
{
    CPixels page(size.cx, size.cy, 3);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const int number = y * size.cx + x;
            for (int channel = 0; channel < 3; ++channel)
                page.At(x, y, channel) = static_cast<uint8_t>(number >> (8 * channel));
        }
    }
    return page;
}

// Where the colour corrector has put each pixel of the page, by its number.
std::vector<CPoint> FindLandings(const CPixels& straight, CSize pageSize)
{
    std::vector<CPoint> landings(size_t(pageSize.cx) * pageSize.cy, CPoint{-1, -1});
    for (int y = 0; y < straight.Height; ++y) {
        for (int x = 0; x < straight.Width; ++x) {
            const int number = straight.At(x, y, 0) | straight.At(x, y, 1) << 8 | straight.At(x, y, 2) << 16;
            if (number < std::ssize(landings))
                landings[number] = {x, y};
        }
    }
    return landings;
}

CPoint Narrow(CSkewPoint point)
{
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

TEST(SkewGeometry, EveryPixelLandsWhereTheGeometrySays)
{
    const CSize size{97, 61};
    const CPixels page = NumberedPage(size);
    for (const rational slope : Slopes) {
        SCOPED_TRACE(testing::Message() << slope.Numerator() << "/" << slope.Denominator());
        const CSkewGeometry geometry(slope, size);
        CPageLayout layout{ImageColorType::RGB, size.cx, size.cy};
        const Bytes lines = RunPump(CreateColorSkewCorrector(layout, slope), page.Samples);
        ASSERT_EQ(layout.Size(), geometry.CorrectedSize());

        const std::vector<CPoint> landings = FindLandings(CPixels(layout.Width, layout.Height, 3, lines), size);
        int misplaced = 0;
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const CSkewPoint landing = geometry.ShiftLine(geometry.DropColumn({x, y}));
                misplaced += Narrow(landing) != landings[size_t(y) * size.cx + x];
            }
        }
        EXPECT_EQ(misplaced, 0);
    }
}

// The vertical shear keeps the columns, so a page with one black pixel in each column shows every column's drop.
TEST(SkewGeometry, EveryColumnDropsAsTheVerticalShearMovesIt)
{
    const CSize size{1000, 7};
    CPixels page(size.cx, size.cy);
    for (int x = 0; x < size.cx; ++x)
        page.At(x, x * 5 % size.cy) = CPixels::Black;

    for (const rational slope : Slopes) {
        SCOPED_TRACE(testing::Message() << slope.Numerator() << "/" << slope.Denominator());
        const CSkewGeometry geometry(slope, size);
        CPageLayout layout{ImageColorType::RLE, size.cx, size.cy};
        const Bytes lines = RunPump(CreateRLESkewCorrectorVertical(layout, slope, AnyLongestLine), ToRLE(page));
        ASSERT_EQ(layout.Size(), geometry.ShearedSize());

        const CPixels sheared = FromRLE(lines, layout.Width);
        int misplaced = 0;
        for (int x = 0; x < size.cx; ++x)
            misplaced += !sheared.IsBlack(x, static_cast<int>(x * 5 % size.cy + geometry.ColumnDrop(x)));
        EXPECT_EQ(misplaced, 0);
    }
}

// A rectangle maps to the bounds of where its pixels go, by one shear or both.
TEST(SkewGeometry, ARectangleMapsToTheBoundsOfItsPixels)
{
    const auto boundsOf = [](CRect bounds, CPoint pixel) {
        return UnionRect(bounds, {pixel.x, pixel.y, pixel.x + 1, pixel.y + 1});
    };
    std::mt19937 random(3);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const CSize size{300, 200};
    for (const rational slope : Slopes) {
        const CSkewGeometry geometry(slope, size);
        for (int trial = 0; trial < 50; ++trial) {
            const CRect rect{below(size.cx), below(size.cy), 0, 0};
            const CRect whole{rect.left, rect.top, rect.left + 1 + below(trial % 2 == 0 ? 40 : 300),
                              rect.top + 1 + below(trial % 2 == 0 ? 40 : 200)};
            CRect dropped;
            CRect raised;
            CRect shifted;
            CRect unshifted;
            CRect straightened;
            CRect unstraightened;
            for (int y = whole.top; y < whole.bottom; ++y) {
                for (int x = whole.left; x < whole.right; ++x) {
                    dropped = boundsOf(dropped, Narrow(geometry.DropColumn({x, y})));
                    raised = boundsOf(raised, Narrow(geometry.RaiseColumn({x, y})));
                    shifted = boundsOf(shifted, Narrow(geometry.ShiftLine({x, y})));
                    unshifted = boundsOf(unshifted, Narrow(geometry.UnshiftLine({x, y})));
                    straightened = boundsOf(straightened, Narrow(geometry.ShiftLine(geometry.DropColumn({x, y}))));
                    unstraightened =
                        boundsOf(unstraightened, Narrow(geometry.RaiseColumn(geometry.UnshiftLine({x, y}))));
                }
            }
            EXPECT_EQ(geometry.DropColumns(whole), dropped);
            EXPECT_EQ(geometry.RaiseColumns(whole), raised);
            EXPECT_EQ(geometry.ShiftLines(whole), shifted);
            EXPECT_EQ(geometry.UnshiftLines(whole), unshifted);
            EXPECT_EQ(geometry.Straighten(whole), straightened);
            EXPECT_EQ(geometry.Unstraighten(whole), unstraightened);
        }
    }
}

// The drift is the tangent's, give or take a pixel.
TEST(SkewGeometry, HoldsFarOutsideThePage)
{
    for (const rational slope : Slopes) {
        const CSkewGeometry geometry(slope, {2480, 3508});
        for (const int64_t far : {int64_t{INT32_MIN}, int64_t{-100000}, int64_t{100000}, int64_t{INT32_MAX}}) {
            EXPECT_NEAR(static_cast<double>(std::abs(geometry.ColumnDrop(far))), std::abs(slope.ToDouble() * far),
                        std::abs(slope.ToDouble()) * 2480 + 1);
        }
    }
}

TEST(SkewGeometry, HalvesLargeTerms)
{
    const auto tangentOf = [](rational tangent) { return CSkewGeometry(tangent, {10, 10}).Tangent(); };
    EXPECT_EQ(tangentOf({-301, 40001}), rational(-150, 20000));
    EXPECT_EQ(tangentOf({1, 32767}), rational(1, 32767));
    EXPECT_EQ(tangentOf({1, 32768}), 0);
    EXPECT_EQ(ErrorKeyOf([&] { tangentOf(rational::unreduced(0, 0)); }), "ERR_ASSERTION");
}

// The pages that the pumps make, where the shears take the tangent as it is: their lines as counted, and the width that
// the lines are read with. At 3/40001 a page 10000 wide would gain a line, but its terms halve to 1/20000, which moves
// no column. Where the shears must take less to hold their lines, the figures of the rule:
// shift(x) = (|num| (2x - 1) + den) / (2 den).
TEST(SkewGeometry, GivesTheSizesOfTheStraightenedPages)
{
    EXPECT_EQ(GetColorSkewCorrectedSize({1, 100}, {1000, 2000}), (CSize{1020, 2010}));
    const std::pair<rational, CSize> pages[] = {{{3, 40001}, {10000, 3}},
                                                {{-3, 40001}, {10000, 3}},
                                                {{-301, 40001}, {2480, 50}},
                                                {{7, 100}, {300, 200}},
                                                {-1, {60, 40}},
                                                {0, {60, 40}}};
    for (const auto& [tangent, size] : pages) {
        SCOPED_TRACE(testing::Message() << tangent.Numerator() << "/" << tangent.Denominator());
        const Bytes page = ToRLE(RandomBilevelPage(size.cx, size.cy, 0.5, 4));
        CPageLayout sheared{ImageColorType::RLE, size.cx, size.cy};
        const Bytes shearedLines = RunPump(CreateRLESkewCorrectorVertical(sheared, tangent, AnyLongestLine), page);
        EXPECT_EQ(GetRLEVerticalShearHeight(tangent, size, AnyLongestLine), FromRLE(shearedLines, size.cx).Height);

        CPageLayout straight{ImageColorType::RLE, size.cx, size.cy};
        const Bytes lines = RunPump(std::make_unique<CRLESkewCorrector>(straight, tangent, AnyLongestLine), page);
        const CSize straightSize = FromRLE(lines, straight.Width).Size();
        EXPECT_EQ(GetRLESkewCorrectedHeight(tangent, size, AnyLongestLine), straightSize.cy);
        EXPECT_EQ(GetRLESkewCorrectedWidth(tangent, size, AnyLongestLine), straightSize.cx);
        EXPECT_EQ(GetColorSkewCorrectedSize(tangent, size), straightSize);
    }

    // 5000 columns of up to 2501 runs at 1/2 would hold 25 MB of lines; the shears turn by 42/1000 instead.
    const CSize wide{5000, 10};
    EXPECT_EQ(GetRLESkewCorrectionTangent({1, 2}, wide, AnyLongestLine), rational(42, 1000));
    EXPECT_EQ(GetRLEVerticalShearHeight({1, 2}, wide, AnyLongestLine), 10 + 2500);
    EXPECT_EQ(GetRLESkewCorrectedHeight({1, 2}, wide, AnyLongestLine), 10 + 2500);
    EXPECT_EQ(GetRLESkewCorrectedWidth({1, 2}, wide, AnyLongestLine), 5000 + 105);
}

} // namespace
