/*
 * Runs TransformLines over whole lines and settles what was read and written. In place, the output
 * needs no estimate. Otherwise MaxOutputBytes bounds it beforehand, and only lines sure to fit are
 * taken. Both ways set m_linesEnd first, since a transform may read up to it.
 */
#include "RLELinePump.h"

CRLELinePump::CRLELinePump(int width, OutputMode mode)
    : m_width(width)
    , m_mode(mode)
{
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

ProcessResult CRLELinePump::Process()
{
    return m_mode == OutputMode::InPlace ? ProcessInPlace() : ProcessSeparately();
}

// Holds for transforms that add no runs; others must override it.
int64_t CRLELinePump::MaxOutputBytes(int64_t inputBytes, int) const
{
    return inputBytes;
}

ProcessResult CRLELinePump::ProcessInPlace()
{
    const auto [input, output] = GetInPlaceBlock();
    const CRLELines lines = RLECountLines(AsRuns(input));
    if (lines.Count == 0)
        return ProcessResult::NothingMore;

    m_linesEnd = lines.End;
    const CRun* const outputEnd = TransformLines(lines.Begin, AsRuns(output), lines.Count);
    Consume(0, lines.Bytes());
    Commit(0, RLEBytes(AsRuns(output), outputEnd));
    return ProcessResult::NothingMore;
}

ProcessResult CRLELinePump::ProcessSeparately()
{
    const CRLELines waiting = RLECountLines(AsRuns(GetInputBlock(0)));
    if (waiting.Count == 0)
        return ProcessResult::NothingMore;

    const int64_t wanted = MaxOutputBytes(waiting.Bytes(), waiting.Count);
    const int room = OutputSpace(0, wanted);
    const RLELine input = AsRuns(InputPtr(0));
    // If all lines fit, their end is known from the count and they are not walked again.
    const CRLELines lines =
        room < wanted ? LinesThatFit(input, room) : CRLELines{input, input + waiting.Bytes() / RunBytes, waiting.Count};
    if (lines.Count == 0)
        return ProcessResult::NothingMore;

    CRun* const output = AsRuns(OutputPtr(0));
    m_linesEnd = lines.End;
    const int outputBytes = RLEBytes(output, TransformLines(lines.Begin, output, lines.Count));
    // Fails if an override of MaxOutputBytes sets its bound too low.
    Assert(outputBytes <= room);
    Consume(0, lines.Bytes());
    Commit(0, outputBytes);
    return ProcessResult::CallAgain;
}

// There are more lines than fit.
CRLELines CRLELinePump::LinesThatFit(RLELine lines, int outputBytes) const
{
    // Needs no check for the end of the input, as the bound for all lines exceeds the room. With
    // the default bound, lines of 4, 5 and 3 runs in a room of 10 give two lines.
    for (CRLELines taken{lines, lines, 0};;) {
        const CRLELines more{lines, RLENextLine(taken.End), taken.Count + 1};
        if (MaxOutputBytes(more.Bytes(), more.Count) > outputBytes)
            return taken;
        taken = more;
    }
}
