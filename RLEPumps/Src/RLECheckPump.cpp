#include "RLECheckPump.h"

#include "RLELine.h"

CRLECheckPump::CRLECheckPump(int width)
    : m_width(width)
{
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

ProcessResult CRLECheckPump::Process()
{
    const auto block = AsRuns(GetInPlaceBlock().Input);
    const CRun* linesEnd = block.data();
    int previousEnd = -1;
    for (const CRun& run : block) {
        if (IsValidRun(run, previousEnd, m_width)) {
            previousEnd = run.End;
        } else if (run.IsTerminator()) {
            previousEnd = -1;
            linesEnd = &run + 1;
        } else {
            return ProcessResult::Abort;
        }
    }
    PassOn(RLEBytes(block.data(), linesEnd));
    return ProcessResult::NothingMore;
}
