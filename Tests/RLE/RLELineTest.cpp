/*
 * Holds the run-length line functions against plain pixels. ForRandomPages supplies bilevel pages,
 * ToRLE turns a page into lines of runs, a function works on those runs, and FromRLE reads the
 * outcome back, which must equal the page that MakePage builds from a formula for one pixel.
 * Transformed does the middle part of that path. Runs written by hand cover what whole pages do
 * not give: unfinished blocks, runs out of order and a shift past the left edge.
 */
#include "RLELine.h"

#include "Pixels.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using Runs = std::vector<CRun>;

constexpr CRun End = RLETerminator;

// Around the sizes of a byte and of a machine word.
constexpr int Widths[] = {1, 2, 7, 8, 9, 33, 63, 64, 65, 128, 201};
constexpr double BlackShares[] = {0, 0.05, 0.5, 0.95, 1};
constexpr int Height = 12;

// Calls the check for 11 widths with 5 black shares each, 55 pages in all. The trace adds the
// width and the share to a failure reported inside the check.
void ForRandomPages(const std::function<void(const CPixels&)>& check)
{
    for (const int width : Widths) {
        for (const double blackShare : BlackShares) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", black share " << blackShare);
            check(RandomBilevelPage(width, Height, blackShare, width));
        }
    }
}

CPixels MakePage(int width, const std::function<bool(int, int)>& isBlack)
{
    CPixels page(width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < width; ++x)
            page.At(x, y) = isBlack(x, y) ? CPixels::Black : CPixels::White;
    }
    return page;
}

// The page of that width which the function writes, given the lines of the source and just the room it may need.
CPixels Transformed(const CPixels& source, int width, const std::function<CRun*(RLELine, CRun*)>& transform)
{
    const Bytes lines = ToRLE(source);
    // The room is reckoned from the width of the result, which may differ from that of the source,
    // as for a crop.
    Bytes output(size_t(MaxRLELineBytes(width)) * Height);
    CRun* const begin = AsRuns(output.data());
    // The transform returns the place behind its last run, so the buffer is cut to what was
    // written and FromRLE meets no unused bytes.
    output.resize(RLEBytes(begin, transform(AsRuns(lines.data()), begin)));
    return FromRLE(output, width);
}

} // namespace

TEST(RLELine, BooleanOperationsAgreeWithThePixels)
{
    // On two bools, not_equal_to is the exclusive or: black with black gives white.
    const std::pair<decltype(&RLELineOr), std::function<bool(bool, bool)>> operations[] = {
        {RLELineOr, std::logical_or()}, {RLELineAnd, std::logical_and()}, {RLELineXor, std::not_equal_to()}};
    ForRandomPages([&](const CPixels& page) {
        // The page combined with itself must come back from Or and And and turn white under Xor.
        // An empty page is the other extreme: Or and Xor give the page back, And gives white.
        for (const CPixels& other :
             {page, RandomBilevelPage(page.Width, Height, 0.4, 99), CPixels(page.Width, Height)}) {
            const Bytes otherLines = ToRLE(other);
            for (const auto& operation : operations) {
                const auto combine = [&](RLELine first, CRun* output) {
                    RLELine second = AsRuns(otherLines.data());
                    // An operation handles one line, so both inputs advance together, while the
                    // output goes on from where the last line ended.
                    for (int y = 0; y < Height; ++y, first = RLENextLine(first), second = RLENextLine(second))
                        output = operation.first(first, second, output);
                    return output;
                };
                const auto model = [&](int x, int y) {
                    return operation.second(page.IsBlack(x, y), other.IsBlack(x, y));
                };
                EXPECT_EQ(Transformed(page, page.Width, combine), MakePage(page.Width, model));
            }
        }
    });
}

TEST(RLELine, CropsAndShiftsAgreeWithThePixels)
{
    ForRandomPages([](const CPixels& page) {
        const int width = page.Width;
        for (const int left : {0, width / 3, width}) {
            for (const int right : {left, (left + width) / 2, width + 1}) {
                const auto crop = [&](RLELine lines, CRun* output) {
                    // The shift of 2 - left brings column left of the source to column 2 of the
                    // result. With width 9, left 3 and right 6 the shift is -1, and columns 3 to 5
                    // land on 2 to 4. Equal left and right must give white lines, and a right edge
                    // of width + 1 lies beyond the source.
                    return RLECropLines(lines, left, right, output, 2 - left, Height);
                };
                const auto model = [&](int x, int y) {
                    return x >= 2 && x - 2 + left < right && page.IsBlack(x - 2 + left, y);
                };
                EXPECT_EQ(Transformed(page, width + 2, crop), MakePage(width + 2, model));
            }
        }
    });
}

TEST(RLELine, AShiftBeyondTheLeftEdgeIsRefused)
{
    Runs line{{3, 5}, End};
    // A shift by -4 would move the start from 3 to -1, while -3 just reaches column 0. Source and
    // output are the same buffer, and the last comparison also shows that the refused call left
    // the run unchanged.
    EXPECT_EQ(ErrorKeyOf([&] { RLEShiftLines(line.data(), line.data(), -4, 1); }), "ERR_ASSERTION");
    RLEShiftLines(line.data(), line.data(), -3, 1);
    EXPECT_EQ(line, (Runs{{0, 2}, End}));
}

TEST(RLELine, OnlyCompleteLinesAreCountedAndSkipped)
{
    // One line with a run, one white line that is a terminator alone, and two runs whose line is
    // not finished. The count therefore stops at index 3, behind the second terminator.
    const Runs block{{0, 2}, End, End, {1, 3}, {4, 5}};
    const CRLELines lines = RLECountLines(block);
    EXPECT_EQ(lines.Count, 2);
    EXPECT_EQ(lines.End, &block[3]);
    // A run without a terminator makes no line, so not a single byte is counted.
    EXPECT_EQ(RLECountLines(std::span(block).first(1)).Bytes(), 0);
    EXPECT_EQ(RLECountLines({}).Count, 0);

    EXPECT_EQ(RLESkipLines(block, 0), &block[0]);
    EXPECT_EQ(RLESkipLines(block, 1), &block[2]);
    EXPECT_EQ(RLESkipLines(block, 2), &block[3]);
    // Only two lines are complete, so skipping a third gives null and not a place in the
    // unfinished one.
    EXPECT_EQ(RLESkipLines(block, 3), nullptr);
}

TEST(RLELine, ValidLinesHaveOrderedSeparateRunsWithinTheWidth)
{
    const Runs valid{{0, 2}, {3, 10}, End, End};
    EXPECT_TRUE(RLEIsValidLines(valid.data(), 10, 2));
    // Ends are exclusive: the run from 3 to 10 fits a width of 10, but not one of 9.
    EXPECT_FALSE(RLEIsValidLines(valid.data(), 9, 2));
    EXPECT_FALSE(RLEIsValidLines(valid.data(), 10, 0));
    EXPECT_FALSE(RLEIsValidLines(valid.data(), MaxRLESize + 1, 2));

    // In order: a run that touches the one before it, one that goes back, an empty one, a reversed
    // one, and one with the start of a terminator but another end. The terminator in front puts
    // each into the second line.
    for (const CRun second : {CRun{4, 6}, CRun{0, 1}, CRun{6, 6}, CRun{7, 6}, CRun{End.Start, 0}})
        EXPECT_FALSE(RLEIsValidLines(Runs{End, {2, 4}, second, End}.data(), 10, 2));
}

// Each fault, at each place of lines long enough for every part of a vector loop, is found as the line check finds it,
// in a block that may end within a line.
TEST(RLELine, ABlockIsValidAsItsLinesAre)
{
    ForRandomPages([](const CPixels& page) {
        const Bytes lines = ToRLE(page);
        const std::span<const CRun> block(AsRuns(lines.data()), lines.size() / RunBytes);
        ASSERT_TRUE(RLEIsValidBlock(block, page.Width));
        ASSERT_TRUE(RLEIsValidBlock(block.first(block.size() - 1), page.Width)); // the last line unfinished
        // Whether the narrower width still fits depends on the last column being white, so the two
        // checks are compared with each other and not with a fixed answer.
        EXPECT_EQ(RLEIsValidBlock(block, page.Width - 1), RLEIsValidLines(block.data(), page.Width - 1, page.Height));
        for (size_t i = 0; i < block.size(); ++i) {
            if (block[i].IsTerminator())
                continue;
            // The first run of a line has no neighbour to touch, so -1, a place left of the page,
            // serves instead.
            const int previousEnd = i == 0 || block[i - 1].IsTerminator() ? -1 : block[i - 1].End;
            const CRun run = block[i];
            Runs faulty(block.begin(), block.end());
            // The faults are a missing gap, an empty run, a reversed run, an end past the width,
            // and numbers with the top bit of 16 set, which a signed comparison would take for
            // negative. One run is replaced at a time, the others stay valid.
            for (const CRun fault :
                 {MakeRun(previousEnd, run.End), MakeRun(run.Start, run.Start), MakeRun(run.End, run.Start),
                  MakeRun(run.Start, page.Width + 1), MakeRun(0x8000, 0xFFFF)}) {
                faulty[i] = fault;
                EXPECT_EQ(RLEIsValidBlock(faulty, page.Width), RLEIsValidLines(faulty.data(), page.Width, page.Height))
                    << i;
            }
        }
    });
}

TEST(RLELine, RowsOfEitherPolarityAndAnyAlignmentConvertBothWays)
{
    ForRandomPages([](const CPixels& page) {
        for (const auto polarity : {BitmapPolarity::BlackIsOne, BitmapPolarity::BlackIsZero}) {
            for (const int alignment : {1, 2, 4}) {
                const CBitmapRowFormat format{page.Width, polarity, alignment};
                // At width 9 a row needs 2 bytes, which alignment 4 rounds up to 4.
                const int stride = RoundUp(PackedRowBytes(page.Width, 1), alignment);
                const auto pack = [&](bool isPaddingBlack) {
                    // All bits start as white in the given polarity, so flipping a bit makes it
                    // black in both.
                    Bytes rows(stride * Height, polarity == BitmapPolarity::BlackIsOne ? 0 : 0xFF);
                    for (int y = 0; y < Height; ++y) {
                        // Runs over the padding bits too. The leftmost pixel is the highest bit: x
                        // = 9 is 0x40 of byte 1.
                        for (int x = 0; x < stride * 8; ++x) {
                            if (x < page.Width ? page.IsBlack(x, y) : isPaddingBlack)
                                rows[y * stride + x / 8] ^= 0x80 >> x % 8;
                        }
                    }
                    return rows;
                };

                const Bytes lines = ToRLE(page);
                // The filler is neither all white nor all black, so padding that is left unwritten
                // shows up in the comparison with white padding below.
                Bytes rows(stride * Height, 0x5A);
                const RLELine begin = AsRuns(lines.data());
                EXPECT_EQ(RLEBytes(begin, RLEToBitmapRows(begin, rows.data(), format, Height)), std::ssize(lines));
                EXPECT_EQ(rows, pack(false));

                // Black padding must not become a run or lengthen the last one.
                rows = pack(true);
                const auto unpack = [&](RLELine, CRun* output) {
                    return BitmapRowsToRLE(rows.data(), output, format, Height);
                };
                EXPECT_EQ(Transformed(page, page.Width, unpack), page);
            }
        }
    });
}
