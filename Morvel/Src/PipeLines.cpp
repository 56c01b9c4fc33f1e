#include "PipeLines.h"

std::unique_ptr<CPipeLine> NewPipeLine()
{
    return std::make_unique<CPipeLine>();
}

CPipe& AddPipe(CPipeLine& pipeLine, int capacity)
{
    return pipeLine.AddPipe(capacity);
}

RunResult RunPipeLine(CPipeLine& pipeLine)
{
    pipeLine.SetTrace(IsPipeLineTraceOn());
    Assert(pipeLine.HasPipes());
    return pipeLine.Run();
}

void RunAndAssertPipeLine(CPipeLine& pipeLine, std::source_location location)
{
    Assert(RunPipeLine(pipeLine) == RunResult::Complete, location);
}

void RunAndCheckPipeLine(CPipeLine& pipeLine, const CError& error, std::source_location location)
{
    if (RunPipeLine(pipeLine) != RunResult::Complete)
        GenCheck(error, location);
}
