/*
 * Translates lines between runs with a start and an end, which list only black, and alternating
 * lengths of white and black. Either pump waits until a line is complete before it consumes
 * anything. One makes a single line per call, the other as many as are complete, and both ask to
 * be called again until no whole line is left.
 */
#include "RLEiPumps.h"

#include "RLELine.h"

#include <cstring>

namespace {

// The lengths in a pipe are in this machine's byte order.
int LoadLength(const uint8_t* bytes)
{
    // Copied because a byte pointer need not be aligned for a 16-bit load.
    uint16_t length;
    std::memcpy(&length, bytes, sizeof(length));
    return length;
}

uint8_t* StoreLength(uint8_t* bytes, int value)
{
    const auto length = static_cast<uint16_t>(value);
    std::memcpy(bytes, &length, sizeof(length));
    return bytes + sizeof(length);
}

// The bytes of the first line with its terminator; 0 when it is not complete.
int FirstLineBytes(std::span<const uint8_t> lengths)
{
    // A zero length is data and does not end the search; only the terminator does.
    for (int offset = 0; offset < std::ssize(lengths); offset += RLEiLengthBytes) {
        if (LoadLength(&lengths[offset]) == RLEiTerminator)
            return offset + RLEiLengthBytes;
    }
    return 0;
}

// At width 10, the lengths 2, 3, 0, 4, 1 make the single run 2 to 9: the empty white run lets the
// second black one extend the first.
CRun* LengthsToLine(const uint8_t* lengths, CRun* const line, int width)
{
    CRun* end = line;
    int position = 0;
    bool isBlack = false;
    for (; LoadLength(lengths) != RLEiTerminator; lengths += RLEiLengthBytes, isBlack = !isBlack) {
        const int start = position;
        // Once the width is reached, each further length comes out empty and is skipped below.
        position = std::min(start + LoadLength(lengths), width);
        if (!isBlack || position == start)
            continue;
        if (end != line && end[-1].End == start)
            end[-1].End = static_cast<uint16_t>(position);
        else
            *end++ = MakeRun(start, position);
    }
    // The colour has already been switched for a next length, so black here means that the last
    // one was white.
    const bool endsWhite = isBlack;
    Assert(!endsWhite || position == width);
    *end++ = RLETerminator;
    return end;
}

// The output may lie over the lines, as it never passes the run that is being read.
uint8_t* LinesToLengths(std::span<const CRun> lines, uint8_t* output, int width)
{
    // At width 10, the run 2 to 9 gives 2, 7, 1 and the terminator, and a line without runs gives
    // 10. A line that ends black gets no white length after it.
    int position = 0;
    for (const CRun run : lines) {
        if (run.IsTerminator()) {
            if (position != width)
                output = StoreLength(output, width - position);
            output = StoreLength(output, RLEiTerminator);
            position = 0;
        } else {
            output = StoreLength(output, run.Start - position);
            output = StoreLength(output, run.Length());
            position = run.End;
        }
    }
    return output;
}

} // namespace

CRLEiToRLE::CRLEiToRLE(int width)
    : m_width(width)
{
    Assert(width >= 1 && width <= MaxRLESize);
    SetInput(0, {MaxRLEiLineBytes(width), RLEiLengthBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

ProcessResult CRLEiToRLE::Process()
{
    const int lineBytes = FirstLineBytes(GetInputBlock(0, RLEiLengthBytes));
    // Room for the longest possible line is required first, as LengthsToLine writes straight into
    // the output without checking its end.
    if (lineBytes == 0 || OutputSpace(0, MaxRLELineBytes(m_width)) < MaxRLELineBytes(m_width))
        return ProcessResult::NothingMore;

    CRun* const line = AsRuns(OutputPtr(0));
    const CRun* const end = LengthsToLine(InputPtr(0), line, m_width);
    Consume(0, lineBytes);
    Commit(0, RLEBytes(line, end));
    return ProcessResult::CallAgain;
}

CRLEToRLEi::CRLEToRLEi(int width)
    : m_width(width)
{
    Assert(width >= 1 && width <= MaxRLESize);
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLEiLineBytes(width), RLEiLengthBytes});
}

ProcessResult CRLEToRLEi::Process()
{
    const auto [input, output] = GetInPlaceBlock(RunBytes);
    const CRLELines lines = RLECountLines(AsRuns(input));
    if (lines.Count == 0)
        return ProcessResult::NothingMore;

    const uint8_t* const end = LinesToLengths({lines.Begin, lines.End}, output, m_width);
    Consume(0, lines.Bytes());
    Commit(0, end - output);
    return ProcessResult::CallAgain;
}
