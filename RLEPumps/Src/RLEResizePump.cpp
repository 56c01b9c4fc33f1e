/*
 * Scales run-length lines horizontally to another width. The constructor tabulates where the pixel
 * boundaries of the narrower line fall in the wider one, and TransformLines picks the way by
 * comparing the widths: equal ones are copied, a wider target hands the table to RLERemapLines,
 * and a narrower one goes through ShrinkLine, which also needs the inverse table m_targetPixels.
 */
#include "RLEResizePump.h"

namespace {

CArray<int32_t> MakeProportionalMap(int narrowWidth, int wideWidth)
{
    CArray<int32_t> map(narrowWidth + 1);
    // The loop includes narrowWidth, so the last entry is exactly wideWidth and map[x + 1] exists
    // for the last pixel. Widths 3 and 8 give 0, 3, 5, 8.
    for (int x = 0; x <= narrowWidth; ++x)
        map[x] = (x * wideWidth + narrowWidth / 2) / narrowWidth;
    return map;
}

} // namespace

CRLEResizePump::CRLEResizePump(int sourceWidth, int targetWidth)
    : CRLELinePump(sourceWidth)
    , m_targetWidth(targetWidth)
{
    Assert(IsValidRLESize(sourceWidth) && IsValidRLESize(targetWidth));
    if (sourceWidth < targetWidth) {
        m_map = MakeProportionalMap(sourceWidth, targetWidth);
    } else if (sourceWidth > targetWidth) {
        m_map = MakeProportionalMap(targetWidth, sourceWidth);
        m_targetPixels.SetSize(sourceWidth);
        for (int x = 0; x < targetWidth; ++x)
            std::fill(m_targetPixels.begin() + m_map[x], m_targetPixels.begin() + m_map[x + 1], x);
    }
}

CRun* CRLEResizePump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    if (Width() == m_targetWidth)
        return RLECopyLines(lines, output, lineCount);
    if (Width() < m_targetWidth)
        return RLERemapLines(lines, output, m_map, lineCount);

    for (int y = 0; y < lineCount; ++y)
        output = ShrinkLine(RLETakeLine(lines), output);
    return output;
}

// A run blackens the target pixels between its first and its last one for certain; those two it may share with its
// neighbours.
CRun* CRLEResizePump::ShrinkLine(std::span<const CRun> runs, CRun* output) const
{
    const CRun* const lineStart = output;
    int sharedPixel = -1;
    int sharedCoverage = 0;
    const auto coverPixel = [&](int x, CRun run) {
        const int coverage = std::min<int>(run.End, m_map[x + 1]) - std::max<int>(run.Start, m_map[x]);
        // Several runs may touch one target pixel, so their coverage adds up until x changes. Half
        // the source pixels suffice for black.
        sharedCoverage = coverage + (x == sharedPixel ? sharedCoverage : 0);
        sharedPixel = x;
        return 2 * sharedCoverage >= m_map[x + 1] - m_map[x];
    };

    for (const CRun run : runs) {
        const int first = m_targetPixels[run.Start];
        const int last = m_targetPixels[run.End - 1];
        const int start = coverPixel(first, run) ? first : first + 1;
        // A run inside a single target pixel must be counted once, hence no second coverPixel call
        // when last equals first.
        const int end = last == first || coverPixel(last, run) ? last + 1 : last;
        if (start >= end)
            continue;
        if (output != lineStart && output[-1].End >= start)
            output[-1] = MakeRun(output[-1].Start, end);
        else
            *output++ = MakeRun(start, end);
    }
    *output++ = RLETerminator;
    return output;
}
