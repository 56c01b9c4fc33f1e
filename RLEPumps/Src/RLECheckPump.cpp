#include "RLECheckPump.h"

#include "RLELine.h"
#include "Vectorized.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t TerminatorWord = std::bit_cast<uint32_t>(RLETerminator);

uint32_t RunWord(const CRun& run)
{
    uint32_t word = 0;
    std::memcpy(&word, &run, sizeof(word));
    return word;
}

// A run follows the one just before it, where a terminator stands for the end before a line; no terminator is a valid
// run at such a width.
bool IsFault(uint32_t previous, uint32_t word, int width)
{
    const int previousEnd = previous == TerminatorWord ? -1 : static_cast<int>(previous >> 16);
    const int start = static_cast<int>(word & 0xFFFF);
    const int end = static_cast<int>(word >> 16);
    return !(previousEnd < start && start < end && end <= width) && word != TerminatorWord;
}

// The whole block in one vectorized pass, rather than up to the first fault.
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

CRLECheckPump::CRLECheckPump(int width)
    : m_width(width)
{
    Assert(IsValidRLESize(width));
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

ProcessResult CRLECheckPump::Process()
{
    const auto block = AsRuns(GetInPlaceBlock().Input);
    if (CountFaults(block, m_width) != 0)
        return ProcessResult::Abort;
    const CRun* linesEnd = block.data() + block.size();
    while (linesEnd != block.data() && !linesEnd[-1].IsTerminator())
        --linesEnd;
    PassOn(RLEBytes(block.data(), linesEnd));
    return ProcessResult::NothingMore;
}
