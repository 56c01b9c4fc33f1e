#include "RLELine.h"

#include "Vectorized.h"

#include <bit>
#include <cstring>
#include <functional>

namespace {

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

// The compiler vectorizes neither IsTerminator nor a bit_cast of the run, but it does compare the run as a word.
constexpr uint32_t TerminatorWord = std::bit_cast<uint32_t>(RLETerminator);

uint32_t RunWord(const CRun& run)
{
    uint32_t word = 0;
    std::memcpy(&word, &run, sizeof(word));
    return word;
}

// The two halves of a run's word, as the processor's byte order lays out the start before the end.
constexpr int WordEndShift = 16;
constexpr uint32_t WordStartMask = 0xFFFF;
static_assert(std::endian::native == std::endian::little);

int WordStart(uint32_t word)
{
    return static_cast<int>(word & WordStartMask);
}

int WordEnd(uint32_t word)
{
    return static_cast<int>(word >> WordEndShift);
}

VECTORIZED int CountTerminators(std::span<const CRun> block)
{
    int count = 0;
    for (const CRun& run : block)
        count += RunWord(run) == TerminatorWord;
    return count;
}

// A search looks at so many runs at once, since the compiler vectorizes no loop that leaves early.
constexpr int SearchedRuns = 64;

// The first run of a group that passes the test, or the group's count.
template<class Test>
[[gnu::always_inline]] inline int FindInGroup(const CRun* runs, int count, Test test)
{
    int first = count;
    for (int i = 0; i < count; ++i) {
        const int candidate = test(RunWord(runs[i])) ? i : count;
        first = std::min(first, candidate);
    }
    return first;
}

// The first terminator among the runs, or their count.
int FindTerminator(const CRun* runs, int count)
{
    return FindInGroup(runs, count, [](uint32_t word) { return word == TerminatorWord; });
}

// The first run that passes the test, or the size of the block. The search stops at the first group that holds one, so
// it reads at most a group beyond that run. Inlined, so that it is compiled for the processor of its caller.
template<class Test>
[[gnu::always_inline]] inline size_t FindInGroups(std::span<const CRun> block, Test test)
{
    for (size_t position = 0; position < block.size(); position += SearchedRuns) {
        const int count = static_cast<int>(std::min<size_t>(block.size() - position, SearchedRuns));
        const int first = count == SearchedRuns ? FindInGroup(&block[position], SearchedRuns, test)
                                                : FindInGroup(&block[position], count, test);
        if (first < count)
            return position + first;
    }
    return block.size();
}

// Just beyond the terminator of that many lines, or beyond the block when it holds fewer. Groups of runs that hold
// fewer terminators than are still wanted are passed by their count.
VECTORIZED size_t PassTerminators(std::span<const CRun> block, int lineCount)
{
    size_t position = 0;
    while (lineCount > 0 && position < block.size()) {
        const int count = static_cast<int>(std::min<size_t>(block.size() - position, SearchedRuns));
        const CRun* const group = &block[position];
        if (lineCount > 1) {
            const int terminators = CountTerminators({group, static_cast<size_t>(count)});
            if (terminators < lineCount) {
                lineCount -= terminators;
                position += count;
                continue;
            }
        }
        const int first = count == SearchedRuns ? FindTerminator(group, SearchedRuns) : FindTerminator(group, count);
        position += first + (first < count);
        lineCount -= first < count;
    }
    return lineCount > 0 ? block.size() + 1 : position;
}

// A run of more than that many pixels, or a terminator.
bool IsKept(uint32_t word, int maxLength)
{
    const int start = WordStart(word);
    const int end = WordEnd(word);
    return word == TerminatorWord || (end - start > maxLength && start < end);
}

// The first run that is kept, or the size of the block.
VECTORIZED size_t FindKeptRun(std::span<const CRun> block, int maxLength)
{
    return FindInGroups(block, [=](uint32_t word) { return IsKept(word, maxLength); });
}

// Each half of the word moves alike, and wraps as MakeRun does.
uint32_t ShiftWord(uint32_t word, int shift)
{
    const uint32_t start = (word + static_cast<uint32_t>(shift)) & WordStartMask;
    const uint32_t end = ((word >> WordEndShift) + static_cast<uint32_t>(shift)) & WordStartMask;
    return start | end << WordEndShift;
}

VECTORIZED int CountRunsEmptiedByShift(std::span<const CRun> lines, int shift)
{
    int count = 0;
    for (const CRun& run : lines) {
        const uint32_t word = RunWord(run);
        const uint32_t shifted = ShiftWord(word, shift);
        count += word != TerminatorWord && WordStart(shifted) >= WordEnd(shifted);
    }
    return count;
}

VECTORIZED void ShiftRunsInPlace(std::span<CRun> lines, int shift)
{
    for (CRun& run : lines) {
        const uint32_t word = RunWord(run);
        const uint32_t shifted = word == TerminatorWord ? word : ShiftWord(word, shift);
        std::memcpy(&run, &shifted, sizeof(shifted));
    }
}

// A run follows the one just before it, where a terminator stands for the end before a line; no terminator is a valid
// run at such a width.
bool IsFault(uint32_t previous, uint32_t word, int width)
{
    const int previousEnd = previous == TerminatorWord ? -1 : WordEnd(previous);
    const int start = WordStart(word);
    const int end = WordEnd(word);
    return !(previousEnd < start && start < end && end <= width) && word != TerminatorWord;
}

// Each comparison is of neighbours alone, and the whole block is read rather than up to the first fault, so that the
// loop vectorizes.
VECTORIZED int CountFaults(std::span<const CRun> block, int width)
{
    if (block.empty())
        return 0;
    int faults = IsFault(TerminatorWord, RunWord(block[0]), width);
    for (size_t i = 1; i < block.size(); ++i)
        faults += IsFault(RunWord(block[i - 1]), RunWord(block[i]), width);
    return faults;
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
    const size_t position = PassTerminators(block, lineCount);
    return position > block.size() ? nullptr : block.data() + position;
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

bool RLEIsValidBlock(std::span<const CRun> block, int width)
{
    return IsValidRLESize(width) && CountFaults(block, width) == 0;
}

VECTORIZED size_t RLEFindShortRun(std::span<const CRun> runs, int maxLength)
{
    return FindInGroups(runs, [=](uint32_t word) { return WordEnd(word) - WordStart(word) <= maxLength; });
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

// Where no run wraps to nothing, each moves where it is; the rare lines where one does take the way above.
CRun* RLEShiftLines(std::span<const CRun> lines, CRun* output, int shift)
{
    if (CountRunsEmptiedByShift(lines, shift) != 0)
        return RLEShiftLines(lines.data(), output, shift, CountTerminators(lines));
    Assert(lines.empty() || shift >= -lines.front().Start);
    CRun* const end = RLECopyRuns(lines, output);
    ShiftRunsInPlace({output, end}, shift);
    return end;
}

CRun* RLERemapLines(RLELine lines, CRun* output, std::span<const int32_t> positions, int lineCount)
{
    return MapRuns(lines, output, lineCount,
                   [=](CRun run) { return MakeRun(positions[run.Start], positions[run.End]); });
}

// The terminators stay and the runs that are kept follow one another, so the lines are filtered as one stretch. Few
// runs are long, so those that are dropped are mostly passed by in a vectorized search for the next one that is kept.
CRun* RLEDropBlackRuns(std::span<const CRun> lines, CRun* output, int maxLength)
{
    for (size_t position = 0; position < lines.size(); ++position) {
        if (!IsKept(RunWord(lines[position]), maxLength)) {
            position += FindKeptRun(lines.subspan(position), maxLength);
            if (position == lines.size())
                break;
        }
        *output++ = lines[position];
    }
    return output;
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
