/*
 * Draws pages whose skew, specks or squares are known and checks what the measuring pumps find on
 * them. Measure runs the skew pump, which ends its pipe, while SquaresSkew and DustArea run the
 * dust pump, which must pass its lines on unchanged. The results are asked of the pump itself once
 * the pipeline has run, so the pipeline has to live until then. Most expected numbers follow from
 * the drawing: lines of drop over pixels of width. The log test also restarts the library, as its
 * settings are shared by the whole process.
 */
#include "CalcDustAreaPump.h"
#include "CalculateSkewPump.h"

#include "FileSystem.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "Setup.h"
#include "StartedLibrary.h"
#include "StrokeProfiles.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numeric>

namespace {

using enum SkewMeasuringFlags;

constexpr SkewMeasuringFlags AllEstimates = Strokes | Separators | BlackSquares;
constexpr CSize PageSize{1200, 1000};

// The caller supplies the pipeline because it owns the pump, and the reference returned is good
// for as long as the pipeline lives.
template<class Pump>
Pump& RunThrough(CPipeLine& pipeLine, std::unique_ptr<Pump> pump, const CPixels& page, CPipeShape shape = {})
{
    CPipe& pipe = pipeLine.AddPipe(shape.Capacity);
    pipe.Emplace<CBytesSourcePump>(ToRLE(page), shape.PieceBytes);
    Pump& added = pipe.Add(std::move(pump));
    Bytes passedOn;
    // The skew pump takes the lines in and passes none on, so it gets no sink behind it and there
    // is no output to compare.
    constexpr bool IsSink = std::is_same_v<Pump, CCalculateSkewPump>;
    if (!IsSink)
        pipe.Emplace<CBytesSinkPump>(passedOn);
    EXPECT_EQ(pipeLine.Run(), RunResult::Complete);
    EXPECT_TRUE(IsSink || passedOn == ToRLE(page));
    return added;
}

CPageMeasurements Measure(const CPixels& page, SkewMeasuringFlags flags, CPipeShape shape = {})
{
    CPipeLine pipeLine;
    auto pump = std::make_unique<CCalculateSkewPump>(page.Width, page.Height, DefaultResolution, flags);
    return RunThrough(pipeLine, std::move(pump), page, shape).CalculateSkew();
}

CPixels WhitePage()
{
    return {PageSize.cx, PageSize.cy};
}

// Lines of upright strokes that sink by exactly one line for each so many pixels.
CPixels StrokesPage(int pixelsPerLine)
{
    CPixels page = WhitePage();
    for (int x = 0; x < page.Width; x += 10) {
        // Whole-number division makes the strokes sink in steps: at 50 pixels for each line, the
        // last stroke at x = 1190 lies 23 lines lower. The 200 lines kept free below hold the
        // steepest page used, where 1190 / 7 is 170.
        for (int y = 100; y < page.Height - 200; y += 50)
            page.Fill({x, y + x / pixelsPerLine, x + 3, y + x / pixelsPerLine + 20}, CPixels::Black);
    }
    return page;
}

// The same strokes in twelve columns of 100 pixels, each of which lies so many lines below the one before it.
CPixels SteppedPage(const std::array<int, 11>& steps)
{
    CPixels page = WhitePage();
    for (int x = 0; x < page.Width; x += 10) {
        // The sum of the steps up to this column: at x = 250 it is steps[0] + steps[1], and the
        // first column is not moved. Twelve columns therefore need eleven steps.
        const int drop = std::accumulate(steps.begin(), steps.begin() + x / 100, 0);
        for (int y = 100; y < page.Height - 200; y += 50)
            page.Fill({x, y + drop, x + 3, y + drop + 20}, CPixels::Black);
    }
    return page;
}

// Three pixels thick, on white paper.
CPixels WithRulings(CPixels page, std::initializer_list<int> tops, double slope, int length = PageSize.cx)
{
    for (const int top : tops) {
        for (int x = 0; x < length; ++x) {
            // Rounds down on both sides of zero. A cast alone would round a rising line towards
            // its start: -0.0123 at x = 1 would give 0 instead of -1, and the first step would
            // come late.
            const int y = top + static_cast<int>(std::floor(slope * x));
            // Clears two pixels above and below the ruling, so that it does not grow together with
            // strokes it crosses.
            page.Fill({x, y - 2, x + 1, y + 5}, CPixels::White);
            page.Fill({x, y, x + 1, y + 3}, CPixels::Black);
        }
    }
    return page;
}

CRect Square(int left, int top, int side = 60)
{
    return {left, top, left + side, top + side};
}

CPixels WithRects(CPixels page, const std::vector<CRect>& rects)
{
    for (const CRect& rect : rects)
        page.Fill(rect, CPixels::Black);
    return page;
}

CBlackSquaresSkew SquaresSkew(const CPixels& page)
{
    CPipeLine pipeLine;
    auto pump = std::make_unique<CCalcDustAreaPump>(page.Width, DefaultResolution);
    return RunThrough(pipeLine, std::move(pump), page).GetBlackSquaresSkew();
}

// Of a page with that many areas of each size.
int DustArea(const std::map<int, int>& areaCounts, int dotsPerInch)
{
    CPixels page(200, 1);
    for (const auto& [size, count] : areaCounts) {
        for (int i = 0; i < count; ++i) {
            // Adds a white line and then one for the area, so that no two areas touch. An area is
            // a single run of that many pixels, which must fit the page width of 200.
            page.Height += 2;
            page.Samples.resize(page.Width * page.Height, CPixels::White);
            page.Fill({0, page.Height - 1, size, page.Height}, CPixels::Black);
        }
    }
    CPipeLine pipeLine;
    auto pump = std::make_unique<CCalcDustAreaPump>(page.Width, CResolution(dotsPerInch, dotsPerInch));
    return RunThrough(pipeLine, std::move(pump), page).GetDustArea();
}

void RestartWithLogs(bool areEnabled)
{
    // The library is stopped while its log settings change and the old logs are removed, and then
    // started with the new settings. Removing a log that does not exist is no error.
    DeinitializeMorvel();
    for (const auto log : {u"ImageFileLog", u"ImageCalcDustLog"})
        CSetupBool(CUnicodeString(TestComponentName) + u"\\LogOptions", log).Set(areEnabled);
    for (const auto file : {u"ImageLog.txt", u"ImageCalcDustLog.txt"})
        std::filesystem::remove(ToUtf8(UnicodeFileSystem::Merge(GetModuleFolder(), file)));
    StartLibraryForTests();
}

} // namespace

TEST(DustMeasurement, FindsTheValleyAfterThePeakOfSpecks)
{
    // The result is the largest size in the bucket of the valley. With shared buckets at 300 dots
    // per inch, sizes 2 and 3 make 50 areas, 4 and 5 make 9, 6 and 7 make 2, 8 and 9 make 5, so
    // the valley is the third and the answer 7. At 200 each size stands alone, and of three equal
    // lows the middle one counts. The areas of 151 pixels stand for print; without them a low of
    // 10 after a peak of 100 is accepted, but one of 20 is not. Zero means that no valley was
    // found.
    const struct {
        const char* Name;
        int DotsPerInch;
        std::map<int, int> AreaCounts;
        int DustArea;
    } cases[] = {
        {"a white page", 300, {}, 0},
        {"print alone", 300, {{151, 40}}, 0},
        {"two sizes share a bucket", 300, {{2, 30}, {3, 20}, {5, 9}, {7, 2}, {9, 5}, {151, 40}}, 7},
        {"each size has a bucket", 200, {{2, 30}, {3, 9}, {4, 2}, {5, 5}, {151, 40}}, 4},
        {"the middle of a flat valley", 200, {{2, 30}, {3, 2}, {4, 2}, {5, 2}, {6, 5}, {151, 40}}, 4},
        {"an empty bucket ends the descent", 200, {{2, 30}, {3, 9}, {151, 40}}, 4},
        {"a climb beyond the usual peaks", 200, {{4, 5}, {5, 9}, {6, 20}, {7, 1}, {8, 3}, {151, 40}}, 7},
        {"doubled pixels", 200, {{4, 30}, {8, 2}, {12, 5}, {152, 40}}, 11},
        {"only specks, a deep valley", 200, {{2, 100}, {3, 80}, {4, 70}, {5, 60}, {6, 10}, {7, 11}}, 6},
        {"only specks, a shallow valley", 200, {{1, 99}, {2, 100}, {3, 90}, {4, 90}, {5, 80}, {6, 20}, {7, 21}}, 0},
        {"no valley within reach",
         200,
         {{2, 20},
          {3, 19},
          {4, 18},
          {5, 17},
          {6, 16},
          {7, 15},
          {8, 14},
          {9, 13},
          {10, 12},
          {11, 11},
          {12, 10},
          {13, 9}},
         0},
    };
    for (const auto& sample : cases)
        EXPECT_EQ(DustArea(sample.AreaCounts, sample.DotsPerInch), sample.DustArea) << sample.Name;
}

TEST(BlackSquares, PairsGiveATangentAndTwoThatAgreeMakeItCertain)
{
    using enum BlackSquaresVerdict;
    const CRect left = Square(100, 100);
    const CRect right = Square(600, 105);
    // The tangent is taken between the centres: left and right are 500 pixels apart with a drop of
    // 5, which gives 1/100. Pairs of 5/500 and 6/500 agree and give their mean, 11/1000, while
    // 5/500 and 10/500 differ too much and cancel each other. In the last case the larger square
    // has its centre at (635, 135), so the tangent is 5/505, or 1/101; its top line comes before
    // that of the square at 900.
    const struct {
        const char* Name;
        std::vector<CRect> Rects;
        BlackSquaresVerdict Verdict;
        rational Tangent;
    } cases[] = {
        {"one square", {left}, None, 0},
        {"a sinking pair", {left, right}, Uncertain, {1, 100}},
        {"the steepest rising pair", {Square(100, 200), Square(600, 100)}, Uncertain, {-1, 5}},
        {"too steep", {Square(100, 201), Square(600, 100)}, None, 0},
        {"too close", {left, Square(460, 105)}, None, 0},
        {"too small", {Square(100, 100, 49), Square(600, 105, 49)}, None, 0},
        {"unlike in size", {left, Square(900, 105, 91)}, None, 0},
        {"oblong", {{100, 100, 160, 200}, {600, 105, 660, 205}}, None, 0},
        {"three, the upper two a pair", {left, right, Square(1100, 120)}, Uncertain, {1, 100}},
        {"three, the lower two a pair", {left, Square(100, 800), Square(600, 810)}, Uncertain, {1, 50}},
        {"pairs that agree", {left, right, Square(300, 400), Square(100, 800), Square(600, 806)}, Certain, {11, 1000}},
        {"pairs that differ", {left, right, Square(100, 800), Square(600, 810)}, None, 0},
        {"one pair of two", {left, right, Square(100, 800), Square(200, 810)}, Uncertain, {1, 100}},
        {"of equal centre, the one begun first", {left, Square(600, 100, 70), Square(900, 105)}, Uncertain, {1, 101}},
    };
    for (const auto& sample : cases) {
        const CBlackSquaresSkew skew = SquaresSkew(WithRects(WhitePage(), sample.Rects));
        EXPECT_EQ(skew.Verdict, sample.Verdict) << sample.Name;
        EXPECT_EQ(skew.Tangent, sample.Tangent) << sample.Name;
    }
}

TEST(BlackSquares, AFrameOrASlottedBlockIsNoSquare)
{
    // The holes leave a frame of ten pixels, an upright slot of two pixels and a level one. Each
    // spoils the left square, and the right one alone makes no pair.
    for (const CRect& hole : {CRect{110, 110, 150, 150}, CRect{130, 110, 132, 150}, CRect{110, 130, 150, 132}}) {
        CPixels page = WithRects(WhitePage(), {Square(100, 100), Square(600, 105)});
        page.Fill(hole, CPixels::White);
        EXPECT_EQ(SquaresSkew(page).Verdict, BlackSquaresVerdict::None);
    }
}

TEST(StrokeProfiles, ARunCountsInTwoColumnsAtMostAndOnlyWithTwoPixels)
{
    // 1003 / 11 gives columns of 91 pixels, which end at 1001 and leave two pixels over.
    CStrokeProfiles profiles(1003, 100, DefaultResolution);
    ASSERT_EQ(profiles.ColumnCount(), 11);
    ASSERT_EQ(profiles.ColumnWidth(), 91);
    // Column 1 covers pixels 91 to 181. The run from 90 has a single pixel in column 0 and counts
    // in column 1 alone; the one from 180 has two pixels in column 1, counts there and in column
    // 2, but no longer in column 3. The last run still has 999 and 1000 in column 10.
    const CRun runs[] = {{10, 11}, {90, 96}, {180, 400}, {460, 462}, {470, 472}, {999, 1003}};
    profiles.AddLine(runs);
    // A line without runs still takes its place in the profiles, which the differences below
    // depend on.
    profiles.AddLine({});

    const int expected[] = {0, 2, 1, 0, 0, 2, 0, 0, 0, 0, 1};
    for (int column = 0; column < profiles.ColumnCount(); ++column)
        EXPECT_EQ(profiles.StrokeCount(column), expected[column]) << "column " << column;
    // Compares column 1 with column 2 moved by a line. One way its empty second line meets the
    // single stroke of column 2, the other way its two strokes meet an empty line.
    EXPECT_EQ(profiles.Difference(1, -1), 1);
    EXPECT_EQ(profiles.Difference(1, 1), 2);
}

TEST(SkewMeasurement, TheStrokesOfTextGiveItsSlope)
{
    for (const double slope : {-0.07, -0.0185, 0.0, 0.004, 0.035, 0.07}) {
        const CSkewEstimate skew = Measure(TextPage(PageSize.cx, PageSize.cy, slope), Strokes).Skew;
        EXPECT_NEAR(skew.Tangent.ToDouble(), slope, 0.002);
        EXPECT_TRUE(skew.IsReliable) << "slope " << slope;
    }
    // These strokes sink by whole lines at even distances, so the tangent must be exact and not
    // merely near.
    EXPECT_EQ(Measure(StrokesPage(50), Strokes).Skew.Tangent, rational(1, 50));
}

TEST(SkewMeasurement, ColumnsThatDisagreeAreOutvotedOrMakeTheSkewUnreliable)
{
    // The tangents are means of the steps, rounded to 1/2000. Ten steps of 2 and one of 3 make 23
    // lines over 1100 pixels, or 41.8/2000, hence 42. Among the threes, the step of 4 is dropped
    // and the twos stay, which leaves 28 lines over 1000 pixels, or 56/2000. Of two clusters,
    // eight steps of eleven win but six do not, and -4 and 4 are far enough apart where -3 and 4
    // are not.
    const struct {
        const char* Name;
        std::array<int, 11> Steps;
        rational Tangent;
        bool IsReliable;
    } cases[] = {
        {"two clusters, most sink", {-5, 5, 5, -5, 5, 5, 5, -5, 5, 5, 5}, {5, 100}, true},
        {"two clusters, most rise", {5, -5, -5, 5, -5, -5, -5, 5, -5, -5, -5}, {-5, 100}, true},
        {"two clusters, just far enough apart", {-4, 4, 4, -4, 4, 4, 4, -4, 4, 4, 4}, {4, 100}, true},
        {"two clusters, too close to be told apart", {-3, 4, 4, -3, 4, 4, 4, -3, 4, 4, 4}, 0, false},
        {"two clusters, both too small", {-5, 5, -5, 5, -5, 5, -5, 5, -5, 5, 5}, 0, false},
        {"an outlier", {2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2}, {2, 100}, true},
        {"too little scatter for a second pass", {2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2}, {42, 2000}, true},
        {"an outlier, and strays just within the limit", {3, 2, 3, 4, 3, 2, 3, 3, 3, 3, 3}, {56, 2000}, true},
        {"a scatter of half the skew", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {11, 2000}, false},
        {"a scatter of the whole skew", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2}, 0, false},
        {"the same around a negligible skew", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, {9, 2000}, true},
        {"a wide scatter", {6, 8, 6, 8, 6, 8, 6, 8, 6, 8, 6}, 0, false},
    };
    for (const auto& sample : cases) {
        const CSkewEstimate skew = Measure(SteppedPage(sample.Steps), Strokes).Skew;
        EXPECT_EQ(skew.Tangent, sample.Tangent) << sample.Name;
        EXPECT_EQ(skew.IsReliable, sample.IsReliable) << sample.Name;
    }
}

TEST(SkewMeasurement, TooLittleTextOrTooMuchSkewIsNotReliable)
{
    CPixels narrowText = StrokesPage(50);
    // Leaves text in the leftmost 300 of 1200 pixels, too few columns to decide from. The last
    // page below has enough text but sinks by 1 in 7, which is too steep.
    narrowText.Fill({300, 0, PageSize.cx, PageSize.cy}, CPixels::White);
    for (const CPixels& page : {WhitePage(), narrowText, StrokesPage(7)}) {
        const CSkewEstimate skew = Measure(page, AllEstimates).Skew;
        EXPECT_EQ(skew.Tangent, 0);
        EXPECT_FALSE(skew.IsReliable);
    }
}

TEST(SkewMeasurement, WithoutFlagsOnlyTheLongestLineAndTheDustAreMeasured)
{
    // The specks drawn below have one and three pixels, 300 of each, and the strokes have 60. The
    // bucket for sizes 4 and 5 is therefore the first empty one, which makes the dust area 5.
    CPixels page = StrokesPage(50);
    for (int x = 0; x < page.Width; x += 4) {
        page.Fill({x, 10, x + 1, 11}, CPixels::Black);
        page.Fill({x, 20, x + 1, 23}, CPixels::Black);
    }
    const CPageMeasurements result = Measure(page, SkewMeasuringFlags::None);
    EXPECT_EQ(result.Skew.Tangent, 0);
    // With no estimate asked for, a skew of 0 counts as reliable.
    EXPECT_TRUE(result.Skew.IsReliable);
    // The line of specks at 10 has 300 runs, more than the 120 of a line of strokes, and the
    // longest line counts one more than its runs.
    EXPECT_EQ(result.LongestLine, page.Width / 4 + 1);
    EXPECT_EQ(result.DustArea, 5);
}

TEST(SkewMeasurement, TwoRulingsAwayFromThePaperEdgesRefineTheSkew)
{
    const CPixels text = StrokesPage(50);
    // The strokes alone give 0.02, so 0.0223 shows that the rulings were used and 0.02 that they
    // were passed over. On white paper the rulings can give a tangent but not make it reliable. A
    // top of 70 is far enough from the edge and 60 is not. A slope of 0.001 drifts by little more
    // than one line over the whole width, too little to measure.
    const struct {
        const char* Name;
        CPixels Page;
        double Tangent;
        bool IsReliable;
    } cases[] = {
        {"with text", WithRulings(text, {70, 880}, 0.0223), 0.0223, true},
        {"rising, without text", WithRulings(WhitePage(), {200, 800}, -0.0123), -0.0123, false},
        {"short, with text", WithRulings(text, {70, 880}, 0.0223, 600), 0.0223, true},
        {"short, without text", WithRulings(WhitePage(), {200, 800}, 0.0123, 600), 0, false},
        {"a single one", WithRulings(text, {880}, 0.0223), 0.02, true},
        {"one at the top edge", WithRulings(WhitePage(), {60, 800}, 0.0123), 0, false},
        {"one at the bottom edge", WithRulings(text, {70, 960}, 0.0223), 0.02, true},
        {"across the skew of the text", WithRulings(text, {70, 880}, 0.0123), 0.02, true},
        {"too little drift", WithRulings(WhitePage(), {200, 800}, 0.001), 0, false},
        {"too steep", WithRulings(WhitePage(), {200, 800}, 0.055), 0, false},
        {"not parallel", WithRulings(WithRulings(WhitePage(), {200}, 0.03), {800}, 0.01), 0, false},
        {"too thick", WithRects(WithRulings(WhitePage(), {200}, 0.0123), {{0, 500, 1200, 561}}), 0, false},
    };
    for (const auto& sample : cases) {
        const CSkewEstimate skew = Measure(sample.Page, Strokes | Separators).Skew;
        // The tolerance is well below the 0.0023 between the slope of the text and that of the
        // rulings, so one cannot pass for the other.
        EXPECT_NEAR(skew.Tangent.ToDouble(), sample.Tangent, 0.0005) << sample.Name;
        EXPECT_EQ(skew.IsReliable, sample.IsReliable) << sample.Name;
    }
}

TEST(SkewMeasurement, SquaresOverruleTheTextOnlyWhenTheyAreCertainOrCloseToIt)
{
    // The squares stand 1000 pixels apart, so the drop in lines is the tangent in thousandths.
    const auto pairAt = [](int top, int drop) { return std::vector{Square(50, top), Square(1050, top + drop)}; };
    // Checks on the way that the skew is reliable, which holds for each of the pages here.
    const auto tangentOf = [](const CPixels& page, SkewMeasuringFlags flags = AllEstimates) {
        const CSkewEstimate skew = Measure(page, flags).Skew;
        EXPECT_TRUE(skew.IsReliable);
        return skew.Tangent;
    };
    const CPixels text = StrokesPage(50);
    // One pair above the strokes and one below them, clear of both.
    const CPixels twoPairs = WithRects(WithRects(text, pairAt(10, 7)), pairAt(900, 7));

    // A single pair is uncertain and may correct the 0.020 of the text by 0.005 but not by 0.006.
    // Without text it is taken as it is, but not when squares are the one estimate asked for. Two
    // pairs that agree are certain and win, even at 0.013 from the text.
    EXPECT_EQ(tangentOf(WithRects(text, pairAt(900, 25))), rational(25, 1000));
    EXPECT_EQ(tangentOf(WithRects(text, pairAt(900, 26))), rational(1, 50));
    EXPECT_EQ(tangentOf(WithRects(WhitePage(), pairAt(900, 7))), rational(7, 1000));
    EXPECT_EQ(tangentOf(WithRects(WhitePage(), pairAt(900, 7)), BlackSquares), 0);
    EXPECT_EQ(tangentOf(twoPairs), rational(7, 1000));
    EXPECT_EQ(tangentOf(twoPairs, Strokes | Separators), rational(1, 50));
}

TEST(SkewMeasurement, ThePipeMakesNoDifference)
{
    const CPixels page = WithRulings(TextPage(PageSize.cx, PageSize.cy, 0.0185), {70, 880}, 0.0193);
    // Gathers the four results so that they are compared at once and exactly, with no tolerance
    // for how the lines were cut into pieces.
    const auto measure = [&](CPipeShape shape) {
        const CPageMeasurements result = Measure(page, AllEstimates, shape);
        return std::tuple(result.Skew.Tangent, result.Skew.IsReliable, result.LongestLine, result.DustArea);
    };
    EXPECT_EQ(measure({.Capacity = 1}), measure({}));
    EXPECT_EQ(measure({.PieceBytes = 52}), measure({}));
}

TEST(SkewMeasurement, NoSizeOrResolutionIsTooOdd)
{
    constexpr int Most = std::numeric_limits<int32_t>::max();
    // From next to nothing to the largest 32-bit number, so that sizes worked out from the
    // resolution may come out as 0 or overflow if they are not kept in range.
    const rational resolutions[] = {{1, Most}, 1, 7, {Most, 7158279}, Most};
    for (const CSize size : {CSize{1, 1}, CSize{150, 60}}) {
        const CPixels page = RandomBilevelPage(size.cx, size.cy, 0.35, 1);
        for (const rational x : resolutions) {
            for (const rational y : {x, rational(1), rational(Most)}) {
                for (const int height : {page.Height, UnknownHeight}) {
                    CPipeLine pipeLine;
                    auto pump =
                        std::make_unique<CCalculateSkewPump>(page.Width, height, CResolution(x, y), AllEstimates);
                    // The skew of random dots means nothing, so it is enough that the run
                    // completes and the tangent stays within 1.
                    EXPECT_LE(RunThrough(pipeLine, std::move(pump), page).CalculateSkew().Skew.Tangent.Abs(), 1);
                }
            }
        }
    }
    // A resolution of 0 in either direction is refused when the pump is made, before a line is
    // read.
    EXPECT_EQ(ErrorKeyOf([] { CCalculateSkewPump(100, 100, {300, 0}, AllEstimates); }), "ERR_DIVIDE_ZERO");
    EXPECT_EQ(ErrorKeyOf([] { CCalcDustAreaPump(100, {0, 300}); }), "ERR_DIVIDE_ZERO");
}

TEST(SkewMeasurement, TheLogsTellEachEstimate)
{
    CPixels page = WithRulings(WithRects(WhitePage(), {Square(50, 100), Square(1050, 107)}), {400, 800}, 0.0123);
    // 81 specks of two pixels, which together with two squares and two rulings make the 85 areas
    // that the log must tell.
    for (int x = 0; x < 81 * 4; x += 4)
        page.Fill({x, 10, x + 1, 12}, CPixels::Black);

    // Has to exist before the measuring, as it gathers what the library puts out.
    const CDebugOutput output;
    RestartWithLogs(true);
    Measure(page, AllEstimates);
    // Switches the logs off again before the checks, so that a failure leaves no settings behind
    // for the tests that follow.
    RestartWithLogs(false);

    // With sizes scaled by 2, the specks of two pixels fall into bucket 1. Its bar ends after 80
    // stars, and the > tells that 81 did not fit. The next bucket is empty, which gives the
    // garbage area of 5.
    const std::string texts[] = {
        "Connected areas histogram:\r\nTotal number of areas = 85\r\nScaled by 2\r\n\r\n    0 :     0 \r\n",
        "    1 :    81 " + std::string(80, '*') + ">\r\n",
        "CalculateGarbage: Garbage area = 5\r\n",
        "CalculateSkew : Skipping empty column #9.\r\n",
        " bad columns of 11, column width = 100\r\nCalculateSkew : WARNING: Result not reliable. Returning 0.\r\n",
        "CalculateGarbage: Black squares skew =    0.007\r\nuncertain\r\n",
        "CalculateSkew : Black separators skew =    0.012\xB1   0.00",
    };
    for (const std::string& text : texts)
        EXPECT_THAT(output.Text(), testing::HasSubstr(text));
}
