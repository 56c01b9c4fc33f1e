/*
 * Sends pages through the pumps that work on lines of runs and compares the outcome with a formula
 * for each pixel. ExpectPixels does this for one pump: MixedPage gives the source, a maker from
 * MakerOf builds the pump, and the PixelModel says what each pixel of the result must be. The
 * conversions to and from bitmap rows are compared byte for byte. For the check pump, Check feeds
 * runs written by hand into a pipeline and returns how it ended.
 */
#include "RLELinePumps.h"

#include "PumpRuns.h"
#include "RLECheckPump.h"
#include "RLEConvertPumps.h"
#include "RLEResizePump.h"
#include "Scratch.h"
#include "StandardPumps.h"

#include <gtest/gtest.h>

namespace {

using PixelModel = std::function<bool(const CPixels& source, int x, int y)>;

// The lines include the longest possible ones, in both phases, and a white and a black one.
CPixels MixedPage(int width)
{
    CPixels page = RandomBilevelPage(width, 40, 0.5, width);
    for (int x = 0; x < width; ++x) {
        page.At(x, 3) = page.At(x, 4) = x % 2 == 0 ? CPixels::Black : CPixels::White;
        page.At(x, 5) = page.At(x, 6) = x % 2 == 0 ? CPixels::White : CPixels::Black;
    }
    page.Fill({0, 10, width, 11}, CPixels::White);
    page.Fill({0, 11, width, 12}, CPixels::Black);
    // Random pixels seldom make long runs, so this block adds some: at width 64 it blackens
    // columns 12 to 31. At width 1 it is empty.
    page.Fill({width / 5, 12, width / 2, 20}, CPixels::Black);
    return page;
}

// The arguments are copied into the maker, and the pump is constructed only when the maker is
// called. A constructor that refuses its arguments therefore fails inside ErrorKeyOf, which is
// handed the maker itself.
template<class Pump, class... Arguments>
CPumpMaker MakerOf(Arguments... arguments)
{
    return [=] { return std::make_unique<Pump>(arguments...); };
}

// The model gets the source page and a place in the result, so it has to map that place back. It
// may ask for pixels outside the source, as for the margins of an expanded page, and these count
// as white.
void ExpectPixels(const CPumpMaker& makePump, int width, int outputWidth, const PixelModel& isBlack)
{
    const CPixels source = MixedPage(width);
    CPixels expected(outputWidth, source.Height);
    for (int y = 0; y < expected.Height; ++y) {
        for (int x = 0; x < outputWidth; ++x)
            expected.At(x, y) = isBlack(source, x, y) ? CPixels::Black : CPixels::White;
    }
    EXPECT_EQ(FromRLE(RunInEveryPipe(makePump, ToRLE(source)), outputWidth), expected)
        << "from width " << width << " to " << outputWidth;
}

// The stretch of pixels of one colour around that one.
CRun StretchAt(const CPixels& page, int x, int y)
{
    int start = x;
    int end = x;
    while (start > 0 && page.At(start - 1, y) == page.At(x, y))
        --start;
    // The pixel at x matches itself, so the stretch holds at least one pixel. Its end is
    // exclusive.
    while (end < page.Width && page.At(end, y) == page.At(x, y))
        ++end;
    return MakeRun(start, end);
}

RunResult Check(int width, const std::vector<CRun>& runs)
{
    const auto* const bytes = reinterpret_cast<const uint8_t*>(runs.data());
    CPipeLine pipeLine;
    // The null pump takes what the check pump lets through, so only the way the run ends is of
    // interest.
    pipeLine.AddPipe(1000) << std::make_unique<CBytesSourcePump>(Bytes(bytes, bytes + runs.size() * RunBytes))
                           << std::make_unique<CRLECheckPump>(width) << std::make_unique<CNullPump>();
    return pipeLine.Run();
}

constexpr int Widths[] = {1, 2, 9, 64, 101};

} // namespace

TEST(RLEConvertPumps, TurnLinesIntoRowsAndBack)
{
    for (const int width : Widths) {
        const CPixels page = MixedPage(width);
        EXPECT_EQ(RunInEveryPipe(MakerOf<CRLEToBitmapPump>(width), ToRLE(page)), ToBitmapRows(page));
        EXPECT_EQ(RunInEveryPipe(MakerOf<CBitmapToRLEPump>(width), ToBitmapRows(page)), ToRLE(page));
    }
}

TEST(RLEConvertPumps, FollowThePolarity)
{
    CPixels page(8, 1);
    page.Fill({1, 0, 8, 1}, CPixels::Black);
    // Only the leftmost pixel is white. Where black is zero, that is the single set bit, the
    // highest one: 0x80.
    EXPECT_EQ(RunInEveryPipe(MakerOf<CBitmapToRLEPump>(8, BitmapPolarity::BlackIsZero), {0x80}), ToRLE(page));
    EXPECT_EQ(RunInEveryPipe(MakerOf<CRLEToBitmapPump>(8, BitmapPolarity::BlackIsZero), ToRLE(page)), Bytes{0x80});
}

TEST(RLEConvertPumps, TakeEveryWidthThatALineCanHaveAndNoOther)
{
    const CPixels page = RandomBilevelPage(MaxRLESize, 2, 0.9, 1);
    EXPECT_EQ(RunPump(MakerOf<CRLEToBitmapPump>(MaxRLESize)(), ToRLE(page)), ToBitmapRows(page));
    EXPECT_EQ(RunPump(MakerOf<CBitmapToRLEPump>(MaxRLESize)(), ToBitmapRows(page)), ToRLE(page));
    // The widths just outside the range on either side are refused when the pump is constructed.
    for (const int width : {0, MaxRLESize + 1}) {
        EXPECT_EQ(ErrorKeyOf(MakerOf<CRLEToBitmapPump>(width)), "ERR_ASSERTION");
        EXPECT_EQ(ErrorKeyOf(MakerOf<CBitmapToRLEPump>(width)), "ERR_ASSERTION");
    }
}

TEST(RLELinePumps, InvertMirrorCropAndExpandAgreeWithThePixels)
{
    for (const int width : Widths) {
        ExpectPixels(MakerOf<CRLEInvertPump>(width), width, width,
                     [](const CPixels& page, int x, int y) { return !page.IsBlack(x, y); });
        ExpectPixels(MakerOf<CRLEFlipHorizontalPump>(width), width, width,
                     [](const CPixels& page, int x, int y) { return page.IsBlack(page.Width - 1 - x, y); });
        // Five white columns on the left and two on the right make the result 7 wider, and source
        // column 0 moves to 5.
        ExpectPixels(MakerOf<CRLEExpandPump>(5, 2, width), width, width + 7,
                     [](const CPixels& page, int x, int y) { return page.IsBlack(x - 5, y); });

        const int left = width / 3;
        // At width 9 the cut keeps columns 3 to 6, four in all. At widths 1 and 2 both divisions
        // give 0 and the whole line stays.
        const int right = width - width / 4;
        ExpectPixels(MakerOf<CRLEGuillotinePump>(width, left, right), width, right - left,
                     [=](const CPixels& page, int x, int y) { return page.IsBlack(x + left, y); });
    }
    EXPECT_EQ(ErrorKeyOf(MakerOf<CRLEExpandPump>(0, -1, 10)), "ERR_ASSERTION");
}

TEST(RLELinePumps, FiltersDropShortRunsAndFillShortGapsButNotTheMargins)
{
    for (const int width : Widths) {
        for (const int limit : {0, 1, 3}) {
            ExpectPixels(MakerOf<CRLEBlackFilter>(width, limit), width, width, [=](const CPixels& page, int x, int y) {
                // With limit 3 a run of 3 goes and one of 4 stays. Limit 0 changes nothing.
                return page.IsBlack(x, y) && StretchAt(page, x, y).Length() > limit;
            });
            ExpectPixels(MakerOf<CRLEWhiteFilter>(width, limit), width, width, [=](const CPixels& page, int x, int y) {
                const CRun gap = StretchAt(page, x, y);
                // A white stretch that reaches either edge of the page is a margin and stays white
                // however short it is.
                return page.IsBlack(x, y) || (gap.Length() <= limit && gap.Start > 0 && gap.End < width);
            });
        }
    }
}

TEST(RLEResizePump, EnlargingMovesEachEdgeToTheNearestPlace)
{
    for (const auto& widths : {std::pair(1, 5), {3, 4}, {50, 100}, {98, 204}, {64, 64}}) {
        const int from = widths.first;
        const int to = widths.second;
        ExpectPixels(MakerOf<CRLEResizePump>(from, to), from, to, [=](const CPixels& page, int x, int y) {
            int source = 0;
            // Edge s of the source goes to s * to / from, rounded, and pixel x belongs to the
            // first source pixel whose right edge lies beyond it. From 3 to 4 the edges fall on 0,
            // 1, 3 and 4, so the middle pixel is doubled.
            while (std::lround((source + 1.0) * to / from) <= x)
                ++source;
            return page.IsBlack(source, y);
        });
    }
}

TEST(RLEResizePump, ShrinkingKeepsWhatIsAtLeastHalfBlack)
{
    for (const auto& widths : {std::pair(5, 1), {4, 3}, {100, 50}, {204, 98}, {300, 100}, {300, 23}}) {
        const int from = widths.first;
        const int to = widths.second;
        ExpectPixels(MakerOf<CRLEResizePump>(from, to), from, to, [=](const CPixels& page, int x, int y) {
            int balance = 0;
            // Pixel x covers the source between two rounded edges. From 4 to 3 these are 0, 1, 3
            // and 4, so the middle pixel covers two, and one black among them gives a balance of
            // 0, which counts as black.
            for (int source = std::lround(1.0 * x * from / to); source < std::lround((x + 1.0) * from / to); ++source)
                balance += page.IsBlack(source, y) ? 1 : -1;
            return balance >= 0;
        });
    }
}

TEST(RLECheckPump, PassesValidLinesUnchanged)
{
    for (const int width : Widths) {
        const Bytes lines = ToRLE(MixedPage(width));
        EXPECT_EQ(RunInEveryPipe(MakerOf<CRLECheckPump>(width), lines), lines);
    }
}

TEST(RLECheckPump, AbortsAtABrokenLineAndStallsAtAnUnfinishedOne)
{
    constexpr CRun End = RLETerminator;
    EXPECT_EQ(Check(10, {End, {2, 4}, {5, 10}, End}), RunResult::Complete);
    // The runs so far are valid and only the terminator is lacking, so this is a stall and not an
    // abort.
    EXPECT_EQ(Check(10, {End, {2, 4}}), RunResult::Stalled);
    // Touching, empty, backward and too wide runs, then two that have the terminator's start value
    // as just one of their ends. Each follows a valid run in the second line.
    for (const CRun second : {CRun{4, 6}, CRun{6, 6}, CRun{0, 1}, CRun{5, 11}, CRun{End.Start, 0}, CRun{5, End.Start}})
        EXPECT_EQ(Check(10, {End, {2, 4}, second, End}), RunResult::Aborted) << second.Start << " to " << second.End;
}
