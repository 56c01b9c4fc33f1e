#pragma once

// Run-length lines, the form in which bilevel pages travel.
//
// A line lists the black runs of one row from left to right and ends with the terminator. Runs are not empty and do not
// touch each other. Lines follow one another without gaps.
//
// The functions check nothing unless they say so. The caller gives room for the longest result, and those that write
// return the end of what they wrote.

#include "Common.h"

// The black pixels from Start up to End.
struct CRun {
    uint16_t Start;
    uint16_t End;

    constexpr bool operator==(const CRun&) const = default;
    constexpr bool IsTerminator() const { return End == 0xFFFF && Start == 0x7FFF; }
    constexpr int Length() const { return End - Start; }
};

constexpr CRun MakeRun(int start, int end)
{
    return {static_cast<uint16_t>(start), static_cast<uint16_t>(end)};
}

// It starts beyond every pixel, so it also stops a search by position.
inline constexpr CRun RLETerminator{0x7FFF, 0xFFFF};

inline constexpr int RunBytes = sizeof(CRun);

// The largest width, and the most lines of a page.
inline constexpr int MaxRLESize = 32766;

constexpr bool IsValidRLESize(int size)
{
    return size >= 1 && size <= MaxRLESize;
}

// The end before the first run of a line is -1.
constexpr bool IsValidRun(CRun run, int previousEnd, int width)
{
    return previousEnd < run.Start && run.Start < run.End && run.End <= width;
}

// The first run of a line, or of the first of several.
using RLELine = const CRun*;

// Of the longest line of that width, its terminator included.
constexpr int MaxRLELineRuns(int width)
{
    return (width + 3) / 2;
}

constexpr int MaxRLELineBytes(int width)
{
    return MaxRLELineRuns(width) * RunBytes;
}

constexpr int RLEBytes(const CRun* begin, const CRun* end)
{
    return static_cast<int>(end - begin) * RunBytes;
}

// The bytes of a pipe as runs. The section must be aligned for them: its producer has the granularity RunBytes, or
// leaves the choice to a consumer that has.
inline CRun* AsRuns(uint8_t* bytes)
{
    Assert(reinterpret_cast<uintptr_t>(bytes) % alignof(CRun) == 0);
    return reinterpret_cast<CRun*>(bytes);
}

inline const CRun* AsRuns(const uint8_t* bytes)
{
    return AsRuns(const_cast<uint8_t*>(bytes));
}

inline std::span<const CRun> AsRuns(std::span<const uint8_t> bytes)
{
    return {AsRuns(bytes.data()), bytes.size() / RunBytes};
}

// The runs of a line without its terminator.
inline std::span<const CRun> RLELineRuns(RLELine line)
{
    const CRun* end = line;
    while (!end->IsTerminator())
        ++end;
    return {line, end};
}

inline RLELine RLENextLine(RLELine line)
{
    return line + RLELineRuns(line).size() + 1;
}

// The runs of the first of several lines, which is left behind.
inline std::span<const CRun> RLETakeLine(RLELine& lines)
{
    const auto runs = RLELineRuns(lines);
    lines += runs.size() + 1;
    return runs;
}

// Whole lines.
struct CRLELines {
    RLELine Begin = nullptr;
    const CRun* End = nullptr;
    int Count = 0;

    constexpr int Bytes() const { return RLEBytes(Begin, End); }
};

// The complete lines at the start of a block.
CRLELines RLECountLines(std::span<const CRun> block);

// The end of the first lines of a block; null when it holds fewer complete ones.
const CRun* RLESkipLines(std::span<const CRun> block, int lineCount);

// Also false for a width or a count outside 1 to MaxRLESize. Reads no further than the first fault.
bool RLEIsValidLines(RLELine lines, int width, int lineCount);

// Whether the lines of a block are valid for the width, as RLEIsValidLines finds; the block may end within a line. It
// reads the whole block, so that it vectorizes.
bool RLEIsValidBlock(std::span<const CRun> block, int width);

// The first of the runs that has at most that many pixels, or their number; a terminator has more than any. It looks at
// 64 runs at a time, so that it vectorizes, and so reads at most 63 beyond the one that it finds.
size_t RLEFindShortRun(std::span<const CRun> runs, int maxLength);

// The output overlaps neither line.
CRun* RLELineOr(RLELine first, RLELine second, CRun* output);
CRun* RLELineAnd(RLELine first, RLELine second, CRun* output);
CRun* RLELineXor(RLELine first, RLELine second, CRun* output);
CRun* RLEInvertLines(RLELine lines, CRun* output, int width, int lineCount);

// These may write over their source.
CRun* RLECopyRuns(std::span<const CRun> runs, CRun* output);
CRun* RLECopyLines(RLELine lines, CRun* output, int lineCount);
CRun* RLECropLines(RLELine lines, int left, int right, CRun* output, int shift, int lineCount);
CRun* RLEShiftLines(RLELine lines, CRun* output, int shift, int lineCount);
// Of whole lines, as the one above.
CRun* RLEShiftLines(std::span<const CRun> lines, CRun* output, int shift);
CRun* RLERemapLines(RLELine lines, CRun* output, std::span<const int32_t> positions, int lineCount);
// Of whole lines.
CRun* RLEDropBlackRuns(std::span<const CRun> lines, CRun* output, int maxLength);
CRun* RLEFillWhiteGaps(RLELine lines, CRun* output, int maxLength, int lineCount);

enum class BitmapPolarity { BlackIsOne = 0, BlackIsZero = 1 };

// Rows of 1 bit a pixel, from the most significant bit down.
struct CBitmapRowFormat {
    int Width = 0;
    BitmapPolarity Polarity = BitmapPolarity::BlackIsOne;
    int RowAlignment = 1; // 1, 2 or 4 bytes
};

// Ignores the bits beyond the width.
CRun* BitmapRowsToRLE(const uint8_t* rows, CRun* output, const CBitmapRowFormat& format, int rowCount);

// Makes the bits beyond the width white. Returns the end of the lines read.
const CRun* RLEToBitmapRows(RLELine lines, uint8_t* rows, const CBitmapRowFormat& format, int rowCount);
