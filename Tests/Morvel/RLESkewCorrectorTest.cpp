/*
 * Compares the run-length skew corrector with a slow model that places pixels one by one.
 * Straighten encodes a page, runs the corrector and decodes its lines; Model gets the same page by
 * counting steps. Both shear columns downwards first and then shift the lines of the taller page,
 * so a pixel's sideways shift depends on the line it has reached. Where memory forces a smaller
 * tangent, the model must be given that one.
 */
#include "RLESkewCorrector.h"

#include "PipeLines.h"
#include "PumpRuns.h"
#include "RLELine.h"
#include "Scratch.h"
#include "StartedLibrary.h"

#include <array>
#include <gtest/gtest.h>

namespace {

CPageLayout LayoutOf(const CPixels& page)
{
    return {ImageColorType::RLE, page.Width, page.Height};
}

CPixels Straighten(const CPixels& page, rational tangent, int longestLine = AnyLongestLine)
{
    CPageLayout layout;
    const Bytes lines = RunInEveryPipe(
        [&] {
            // The corrector changes the layout to the straightened size, so each one must start
            // from the page's own. After the run the layout gives the width for decoding.
            layout = LayoutOf(page);
            return std::make_unique<CRLESkewCorrector>(layout, tangent, longestLine);
        },
        ToRLE(page));

    const CPixels result = FromRLE(lines, layout.Width);
    EXPECT_EQ(result.Height, layout.Height);
    EXPECT_EQ(result.Size(), GetRLESkewGeometry(tangent, page.Size(), longestLine).CorrectedSize());
    return result;
}

// Counts the steps of a straight line over some pixels, as a plotter would.
int Steps(rational tangent, int pixels)
{
    const int rise = std::abs(tangent.Numerator());
    int steps = 0;
    // The terms are doubled, so a step falls at half a pixel of rise without fractions. For 1/10
    // the error starts at -9 and grows by 2 to reach 1 at i = 5: five pixels give no step, six
    // give one. A pixel adds one step at most, so slopes above 1 can't be counted.
    for (int error = rise - tangent.Denominator(), i = 0; i < pixels; ++i, error += 2 * rise) {
        if (error >= 0) {
            ++steps;
            error -= 2 * tangent.Denominator();
        }
    }
    return steps;
}

CPixels Model(const CPixels& page, rational tangent)
{
    const int addedLines = Steps(tangent, page.Width);
    // The lines added by the first shear drift too, so they count here: at tangent 1 a 60 x 40
    // page becomes 160 x 100.
    const int addedColumns = Steps(tangent, page.Height + addedLines);
    CPixels result(page.Width + addedColumns, page.Height + addedLines);
    for (int x = 0; x < page.Width; ++x) {
        // A positive tangent drops the first column furthest. At 1/10 over 20 columns two lines
        // are added: column 0 drops by 2, column 5 by 1 and column 19 by 0. With a negative
        // tangent the drop grows to the right instead.
        const int drop = tangent > 0 ? addedLines - Steps(tangent, x + 1) : Steps(tangent, x + 1);
        for (int y = 0; y < page.Height; ++y) {
            const int drift = Steps(tangent, y + drop + 1);
            result.At(x + (tangent > 0 ? drift : addedColumns - drift), y + drop) = page.At(x, y);
        }
    }
    return result;
}

TEST(RLESkewCorrector, MovesEveryPixelAsTwoShearsDo)
{
    const rational tangents[] = {0, {1, 1000}, {37, 2000}, {1, 10}, {1, 6}, {2, 3}, 1};
    for (const CSize size : {CSize{1, 1}, CSize{1, 40}, CSize{40, 1}, CSize{131, 57}}) {
        for (const double blackShare : {0.05, 0.5, 1.0}) {
            const CPixels page = RandomBilevelPage(size.cx, size.cy, blackShare, 1);
            for (const rational tangent : tangents) {
                SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy << " by " << tangent.ToDouble());
                EXPECT_EQ(Straighten(page, tangent), Model(page, tangent));
                EXPECT_EQ(Straighten(page, -tangent), Model(page, -tangent));
            }
        }
    }
}

// Lines of every kind: white, black, single pixels (the most runs that the width allows) and runs of many lengths,
// which cross the strips' edges or end on them.
CPixels StripedPage(CSize size)
{
    CPixels page(size.cx, size.cy);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const bool isBlack =
                std::array{false, true, x % 2 == y % 4 / 2, x / (1 + y % 13) % 3 == 0, (x * 7 + y * 3) % 11 < 2}[y % 5];
            page.At(x, y) = isBlack ? CPixels::Black : CPixels::White;
        }
    }
    return page;
}

int LongestLineOf(const CPixels& page)
{
    const Bytes lines = ToRLE(page);
    const std::span<const CRun> runs = AsRuns(lines);
    int longest = 0;
    // Lines lie end to end without a count. The walk must land exactly on the end, which needs a
    // terminator on the last line.
    for (RLELine line = runs.data(); line != runs.data() + runs.size(); line = RLENextLine(line))
        longest = std::max(longest, static_cast<int>(RLELineRuns(line).size()));
    return longest;
}

// The vertical shear visits only the strips that take black from their lines, and holds no more runs than the longest
// line has.
TEST(RLESkewCorrector, ShearsEveryKindOfLineAsTheModelDoes)
{
    const rational tangents[] = {{1, 2000}, {1, 97}, {7, 40}, {1, 2}, {99, 100}, 1};
    for (const CSize size : {CSize{2, 9}, CSize{64, 30}, CSize{65, 31}, CSize{300, 40}, CSize{2500, 12}}) {
        const CPixels page = StripedPage(size);
        for (const int longestLine : {LongestLineOf(page), AnyLongestLine}) {
            for (const rational magnitude : tangents) {
                for (const rational tangent : {magnitude, -magnitude}) {
                    SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy << " by " << tangent.ToDouble()
                                                    << ", longest line " << longestLine);
                    // A wide page at a steep slope may have its tangent reduced, and how far
                    // depends on the longest line.
                    const rational used = GetRLESkewGeometry(tangent, size, longestLine).Tangent();
                    EXPECT_EQ(Straighten(page, tangent, longestLine), Model(page, used));
                }
            }
        }
    }
}

TEST(RLESkewCorrector, LevelsALineThatSinksByTheTangent)
{
    CPixels page(400, 30);
    for (int x = 0; x < page.Width; ++x)
        page.At(x, 3 + (2 * x + 21) / 40) = CPixels::Black;

    const CPixels result = Straighten(page, {1, 20});
    int blackPixels = 0;
    for (int x = 0; x < result.Width; ++x)
        blackPixels += result.IsBlack(x, 23);
    EXPECT_EQ(blackPixels, page.Width);
}

TEST(RLESkewCorrector, ReducesATangentThatNeedsTooMuchMemory)
{
    EXPECT_EQ(GetRLESkewCorrectionTangent({1, 10}, {1000, 10}, 500), rational(1, 10));
    EXPECT_EQ(GetRLESkewCorrectionTangent({-1, 2}, {5000, 10}, AnyLongestLine), rational(-42, 1000));
    EXPECT_EQ(GetRLESkewCorrectionTangent({42, 1000}, {5000, 10}, AnyLongestLine), rational(42, 1000));
    // No slope leaves room for lines of INT32_MAX runs, so the tangent falls to 0 and the page
    // stays as it is.
    EXPECT_EQ(GetRLESkewCorrectionTangent({1, 10}, {1, 10}, INT32_MAX), 0);

    const CPixels page = RandomBilevelPage(5000, 3, 0.3, 2);
    EXPECT_EQ(Straighten(page, {1, 2}), Model(page, {42, 1000}));
    EXPECT_EQ(Straighten(page, {1, 2}, INT32_MAX), page);
}

TEST(RLESkewCorrector, HasNoVerticalShearWhenNoColumnMoves)
{
    CPageLayout layout{ImageColorType::RLE, 40, 500};
    // At 1/100 the first step comes at the 51st column, so 40 columns have nothing to shear.
    // Callers must expect a null pump here.
    EXPECT_EQ(CreateRLESkewCorrectorVertical(layout, {1, 100}, AnyLongestLine), nullptr);
    EXPECT_EQ(layout.Height, 500);
}

TEST(RLESkewCorrector, RefusesALineLongerThanTheLongest)
{
    const CPixels page = RandomBilevelPage(200, 20, 0.5, 3);
    CPageLayout layout = LayoutOf(page);
    Bytes lines;
    const auto pipeLine = NewPipeLine();
    // Half-black lines of 200 pixels hold far more than the two runs promised, and the run must
    // end as aborted.
    AddPipe(*pipeLine) << std::make_unique<CBytesSourcePump>(ToRLE(page))
                       << CreateRLESkewCorrectorVertical(layout, {1, 10}, 2) << std::make_unique<CBytesSinkPump>(lines);
    EXPECT_EQ(RunPipeLine(*pipeLine), RunResult::Aborted);
}

TEST(RLESkewCorrector, LogsItsMemoryAndAReducedTangent)
{
    const auto logOf = [](int width, rational tangent, int longestLine) {
        return CaptureImageFileLog([&] {
            CPageLayout layout{ImageColorType::RLE, width, 10};
            // The corrector is never run: its constructor writes these messages. The 197K fits 101
            // lines of 500 four-byte runs, 202,000 bytes.
            const CRLESkewCorrector corrector(layout, tangent, longestLine);
        });
    };
    EXPECT_EQ(logOf(1000, {1, 10}, 500), "CorrectSkew : Correcting. MinData = 197K.\r\n");
    EXPECT_EQ(logOf(5000, {-1, 2}, AnyLongestLine),
              "CorrectSkew : WARNING: Not enough memory. Can't turn on angle   -0.500. Turning on   -0.042.\r\n"
              "CorrectSkew : Correcting. MinData = 2061K.\r\n");

    const CSize wide{5000, 10};
    EXPECT_EQ(CaptureImageFileLog([&] {
                  GetRLESkewCorrectionTangent({-1, 2}, wide, AnyLongestLine);
              }),
              "CorrectSkew : WARNING: Not enough memory. Can't turn on angle   -0.500. Turning on   -0.042.\r\n");
    // Asking for sizes reduces the tangent as well, but without a warning.
    EXPECT_EQ(CaptureImageFileLog([&] {
                  GetRLESkewGeometry({-1, 2}, wide, AnyLongestLine);
                  GetRLESkewCorrectedWidth({-1, 2}, wide, AnyLongestLine);
              }),
              "");
}

} // namespace
