#include "RLELine.h"

#include "Vectorized.h"

#include <bit>
#include <cstring>
#include <functional>

namespace {

// Each comparison is of neighbours alone, and the faults are gathered in as many bits as a position has, so that the
// loop vectorizes.
VECTORIZED bool AreOrderedRuns(std::span<const CRun> runs)
{
    if (runs.empty())
        return true;
    uint16_t faults = runs[0].Start >= runs[0].End;
    for (size_t i = 1; i < runs.size(); ++i)
        faults |= (runs[i - 1].End >= runs[i].Start) | (runs[i].Start >= runs[i].End);
    return faults == 0;
}

// Walks the places where a line changes colour. Beyond the last one it stands at the terminator's start.
class CChangeCursor {
public:
    explicit CChangeCursor(RLELine line)
        : m_run(line)
    {
    }

    int Position() const { return m_isBlack ? m_run->End : m_run->Start; }

    // The colour just before the position.
    bool IsBlack() const { return m_isBlack; }

    void PassChangeAt(int x)
    {
        const bool isHere = Position() == x;
        m_run += isHere && m_isBlack;
        m_isBlack = m_isBlack != isHere;
    }

private:
    const CRun* m_run;
    bool m_isBlack = false;
};

template<class Operation>
CRun* CombineLines(RLELine firstLine, RLELine secondLine, CRun* output, Operation combine)
{
    CChangeCursor first(firstLine);
    CChangeCursor second(secondLine);
    bool wasBlack = false;
    int start = 0;
    for (int x; (x = std::min(first.Position(), second.Position())) < RLETerminator.Start;) {
        first.PassChangeAt(x);
        second.PassChangeAt(x);
        const bool isBlack = combine(first.IsBlack(), second.IsBlack());
        if (!wasBlack)
            start = x;
        else if (!isBlack)
            *output++ = MakeRun(start, x);
        wasBlack = isBlack;
    }
    *output++ = RLETerminator;
    return output;
}

// Replaces each run by the one that the function makes of it, and leaves out those that come back empty.
template<class Function>
CRun* MapRuns(RLELine lines, CRun* output, int lineCount, Function map)
{
    for (int y = 0; y < lineCount; ++y, ++lines) {
        for (; !lines->IsTerminator(); ++lines) {
            const CRun run = map(*lines);
            *output = run;
            output += run.Start < run.End;
        }
        *output++ = RLETerminator;
    }
    return output;
}

// The compiler vectorizes neither IsTerminator nor a bit_cast of the run.
VECTORIZED int CountTerminators(std::span<const CRun> block)
{
    int count = 0;
    for (const CRun& run : block) {
        uint32_t word = 0;
        std::memcpy(&word, &run, sizeof(word));
        count += word == std::bit_cast<uint32_t>(RLETerminator);
    }
    return count;
}

} // namespace

CRLELines RLECountLines(std::span<const CRun> block)
{
    while (!block.empty() && !block.back().IsTerminator())
        block = block.first(block.size() - 1);
    return {block.data(), block.data() + block.size(), CountTerminators(block)};
}

const CRun* RLESkipLines(std::span<const CRun> block, int lineCount)
{
    size_t position = 0;
    for (; lineCount > 0 && position < block.size(); ++position)
        lineCount -= block[position].IsTerminator();
    return lineCount > 0 ? nullptr : block.data() + position;
}

bool RLEIsValidLines(RLELine lines, int width, int lineCount)
{
    if (!IsValidRLESize(width) || !IsValidRLESize(lineCount))
        return false;

    for (int y = 0; y < lineCount; ++y, ++lines) {
        for (int previousEnd = -1; !lines->IsTerminator(); previousEnd = lines++->End) {
            if (!IsValidRun(*lines, previousEnd, width))
                return false;
        }
    }
    return true;
}

bool RLEAreValidRuns(std::span<const CRun> runs, int width)
{
    // Runs in order lie within the width when the last one does.
    return IsValidRLESize(width) && AreOrderedRuns(runs) && (runs.empty() || runs.back().End <= width);
}

CRun* RLELineOr(RLELine first, RLELine second, CRun* output)
{
    return CombineLines(first, second, output, std::logical_or());
}

CRun* RLELineAnd(RLELine first, RLELine second, CRun* output)
{
    return CombineLines(first, second, output, std::logical_and());
}

CRun* RLELineXor(RLELine first, RLELine second, CRun* output)
{
    return CombineLines(first, second, output, std::not_equal_to());
}

CRun* RLEInvertLines(RLELine lines, CRun* output, int width, int lineCount)
{
    for (int y = 0; y < lineCount; ++y, ++lines) {
        int gapStart = 0;
        for (; !lines->IsTerminator(); ++lines) {
            if (gapStart < lines->Start)
                *output++ = MakeRun(gapStart, lines->Start);
            gapStart = lines->End;
        }
        if (gapStart < width)
            *output++ = MakeRun(gapStart, width);
        *output++ = RLETerminator;
    }
    return output;
}

CRun* RLECopyRuns(std::span<const CRun> runs, CRun* output)
{
    if (output != runs.data() && !runs.empty())
        std::memmove(output, runs.data(), runs.size_bytes());
    return output + runs.size();
}

CRun* RLECopyLines(RLELine lines, CRun* output, int lineCount)
{
    RLELine end = lines;
    for (int y = 0; y < lineCount; ++y)
        end = RLENextLine(end);
    return RLECopyRuns({lines, end}, output);
}

CRun* RLECropLines(RLELine lines, int left, int right, CRun* output, int shift, int lineCount)
{
    return MapRuns(lines, output, lineCount, [=](CRun run) {
        const int start = std::max<int>(run.Start, left);
        const int end = std::min<int>(run.End, right);
        return start < end ? MakeRun(start + shift, end + shift) : CRun{};
    });
}

CRun* RLEShiftLines(RLELine lines, CRun* output, int shift, int lineCount)
{
    Assert(lineCount == 0 || shift >= -lines->Start);
    return MapRuns(lines, output, lineCount, [=](CRun run) { return MakeRun(run.Start + shift, run.End + shift); });
}

CRun* RLERemapLines(RLELine lines, CRun* output, std::span<const int32_t> positions, int lineCount)
{
    return MapRuns(lines, output, lineCount,
                   [=](CRun run) { return MakeRun(positions[run.Start], positions[run.End]); });
}

CRun* RLEDropBlackRuns(RLELine lines, CRun* output, int maxLength, int lineCount)
{
    return MapRuns(lines, output, lineCount, [=](CRun run) { return run.Length() > maxLength ? run : CRun{}; });
}

CRun* RLEFillWhiteGaps(RLELine lines, CRun* output, int maxLength, int lineCount)
{
    for (int y = 0; y < lineCount; ++y, ++lines) {
        while (!lines->IsTerminator()) {
            CRun run = *lines++;
            while (!lines->IsTerminator() && lines->Start - run.End <= maxLength)
                run.End = lines++->End;
            *output++ = run;
        }
        *output++ = RLETerminator;
    }
    return output;
}
