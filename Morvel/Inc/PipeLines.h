#pragma once

// Pipelines as the library runs them: traced when the start asked for that, and with a run that fails as an exception.

#include "Morvel.h"
#include "PipeLine.h"

// The fuzzers' pages are small. In small pipes they wrap and wait as real pages do in large ones.
#ifdef PIXELRY_SMALL_PIPES
inline constexpr int PipeCapacityBytes = 0x2000;
#else
inline constexpr int PipeCapacityBytes = 0x80000;
#endif

std::unique_ptr<CPipeLine> NewPipeLine();
CPipe& AddPipe(CPipeLine& pipeLine, int capacity = PipeCapacityBytes);

// The pipeline needs a pipe.
RunResult RunPipeLine(CPipeLine& pipeLine);

// A run that is not complete is an assertion in the first, and raises the error in the second. Use the second wherever
// the lines come from outside.
void RunAndAssertPipeLine(CPipeLine& pipeLine, std::source_location location = std::source_location::current());
void RunAndCheckPipeLine(CPipeLine& pipeLine, const CError& error = ERR_MORVL_CANT_PREPARE_IMAGE,
                         std::source_location location = std::source_location::current());
