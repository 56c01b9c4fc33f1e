/*
 * Checks a block and passes on its whole lines, while an incomplete last line stays in the input
 * and is checked again with the rest of it.
 */
#include "RLECheckPump.h"

#include "RLELine.h"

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
    if (!RLEIsValidBlock(block, m_width))
        return ProcessResult::Abort;
    const CRun* linesEnd = block.data() + block.size();
    // Goes back to just behind the last terminator; without one, nothing is passed on.
    while (linesEnd != block.data() && !linesEnd[-1].IsTerminator())
        --linesEnd;
    PassOn(RLEBytes(block.data(), linesEnd));
    return ProcessResult::NothingMore;
}
