/*
 * Supplies the transforms, while the base class handles blocks and room. Cropping and the two
 * filters never lengthen a line and so work in place; the others write to a separate output.
 */
#include "RLELinePumps.h"

CRLEInvertPump::CRLEInvertPump(int width)
    : CRLELinePump(width)
{
}

CRun* CRLEInvertPump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    return RLEInvertLines(lines, output, Width(), lineCount);
}

// A line gains one run at most, and the longest line cannot gain any.
int64_t CRLEInvertPump::MaxOutputBytes(int64_t inputBytes, int lineCount) const
{
    // In a width of 10, a run from 2 to 5 becomes two, 0 to 2 and 5 to 10. One that touches an
    // edge leaves the count as it is or lowers it.
    return std::min(inputBytes + int64_t{lineCount} * RunBytes, int64_t{lineCount} * MaxRLELineBytes(Width()));
}

CRLEGuillotinePump::CRLEGuillotinePump(int width, int left, int right)
    : CRLELinePump(width, OutputMode::InPlace)
    , m_left(left)
    , m_right(right)
{
}

CRun* CRLEGuillotinePump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    // The shift makes the left column the new zero: with a left of 100, a run from 130 to 150
    // becomes 30 to 50.
    return RLECropLines(lines, m_left, m_right, output, -m_left, lineCount);
}

CRLEExpandPump::CRLEExpandPump(int leftMargin, int rightMargin, int width)
    : CRLELinePump(width)
    , m_leftMargin(leftMargin)
{
    Assert(leftMargin >= 0 && rightMargin >= 0);
    // Added in 64 bits, so that huge margins fail here instead of overflowing.
    Assert(int64_t{leftMargin} + width + rightMargin <= MaxRLESize);
}

CRun* CRLEExpandPump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    // The right margin needs no work, because lines store only black runs.
    return RLEShiftLines(lines, output, m_leftMargin, lineCount);
}

CRLEFlipHorizontalPump::CRLEFlipHorizontalPump(int width)
    : CRLELinePump(width)
{
}

CRun* CRLEFlipHorizontalPump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    // Start and end change places: in a width of 10, a run from 2 to 5 becomes 5 to 8.
    const auto mirror = [width = Width()](CRun run) { return MakeRun(width - run.End, width - run.Start); };
    for (int y = 0; y < lineCount; ++y) {
        const auto runs = RLETakeLine(lines);
        // Taken from the last to the first, the mirrored runs ascend again. In place, the first
        // ones written would overwrite runs not yet read.
        output = std::transform(runs.rbegin(), runs.rend(), output, mirror);
        *output++ = RLETerminator;
    }
    return output;
}

CRLEBlackFilter::CRLEBlackFilter(int width, int maxLength)
    : CRLELinePump(width, OutputMode::InPlace)
    , m_maxLength(maxLength)
{
}

CRun* CRLEBlackFilter::TransformLines(RLELine lines, CRun* output, int /*lineCount*/)
{
    // Takes all lines as one stretch, so it needs their end and not their number.
    return RLEDropBlackRuns({lines, LinesEnd()}, output, m_maxLength);
}

CRLEWhiteFilter::CRLEWhiteFilter(int width, int maxLength)
    : CRLELinePump(width, OutputMode::InPlace)
    , m_maxLength(maxLength)
{
}

CRun* CRLEWhiteFilter::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    // With a maximum of 2, runs from 3 to 5 and 7 to 9 become one from 3 to 9.
    return RLEFillWhiteGaps(lines, output, m_maxLength, lineCount);
}
