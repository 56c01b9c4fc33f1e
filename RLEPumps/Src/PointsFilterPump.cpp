/*
 * Compares each run of one pixel with the lines above and below, and drops it when neither touches
 * it. Neighbours are read from the input, never from the output, so a dropped point still counts
 * for the lines beside it. For this the line filtered last stays in the input between calls, and
 * m_hasLineAbove tells the next call to use it only as a neighbour.
 */
#include "PointsFilterPump.h"

#include "RLELine.h"

namespace {

// A line and its two neighbours.
constexpr int WindowLines = 3;

constexpr RLELine WhiteLine = &RLETerminator;

// Moves forward in the neighbouring line, so the runs must be asked for from left to right.
bool IsTouched(CRun run, RLELine& neighbour)
{
    // Ends are exclusive, so the point from 5 to 6 is touched by a run from 2 to 5 and by one from
    // 6 to 9, both diagonally. The loop has no check for the line's end and relies on the
    // terminator to stop it.
    while (neighbour->End < run.Start)
        ++neighbour;
    return neighbour->Start <= run.End;
}

// Longer runs pass as they are, so only the points ask the neighbours.
CRun* FilterLine(RLELine above, std::span<const CRun> runs, RLELine below, CRun* output)
{
    for (size_t point = 0; !runs.empty(); runs = runs.subspan(point + 1)) {
        point = RLEFindShortRun(runs, 1);
        output = RLECopyRuns(runs.first(point), output);
        // Without this the next subspan would begin beyond the end of the runs.
        if (point == runs.size())
            break;
        const CRun run = runs[point];
        // When the line above touches, the one below is not moved forward; it catches up at a
        // later point.
        if (IsTouched(run, above) || IsTouched(run, below))
            *output++ = run;
    }
    *output++ = RLETerminator;
    return output;
}

} // namespace

CPointsFilterPump::CPointsFilterPump(int width)
{
    Assert(width >= 1);
    // The line above, the line itself and the one below must be present together, even at their
    // longest.
    SetInput(0, {WindowLines * MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

void CPointsFilterPump::Start()
{
    m_hasLineAbove = false;
}

ProcessResult CPointsFilterPump::Process()
{
    const int room = OutputSpace(0, InputData(0));
    const CRLELines lines = RLECountLines(AsRuns(GetInputBlock(0)));
    if (lines.Count == 0)
        return ProcessResult::NothingMore;

    const bool isPageEnd = HasProducerFinished();
    // This also holds while the rest of the page is still to come, but then the loop stops before
    // using it.
    const bool isOnlyLine = !m_hasLineAbove && lines.Count == 1;
    CRun* const outputBegin = AsRuns(OutputPtr(0));
    CRun* output = outputBegin;
    RLELine above = lines.Begin;
    RLELine line = m_hasLineAbove ? RLENextLine(above) : lines.Begin;
    while (line != lines.End) {
        const RLELine next = RLESkipLines({line, lines.End}, 1);
        const std::span<const CRun> runs(line, next - 1);
        // The last line must wait for the one below it, unless the page ends here.
        if ((next == lines.End && !isPageEnd) || RLEBytes(outputBegin, output) + RLEBytes(line, next) > room)
            break;

        const RLELine below = next == lines.End ? WhiteLine : next;
        // At the first line of the page, above is that line itself and must not serve as its
        // neighbour.
        output = isOnlyLine ? RLECopyRuns({line, next}, output)
                            : FilterLine(m_hasLineAbove ? above : WhiteLine, runs, below, output);
        above = std::exchange(line, next);
        m_hasLineAbove = true;
    }

    Consume(0, RLEBytes(lines.Begin, line == lines.End ? lines.End : above));
    Commit(0, RLEBytes(outputBegin, output));
    return ProcessResult::NothingMore;
}
