#pragma once

// A fuzz target is a file in Targets/ that defines these two functions. It is linked with the component's code, and
// with libFuzzer or with a main function that replays inputs.

#include "Choices.h"
#include "Scratch.h"

// Small inputs that are sound, to start from.
std::vector<Bytes> MakeSeeds(const CScratchFolder& folder);

// Any exception that leaves it is a finding. The folder is empty.
void RunInput(CChoices input, const CScratchFolder& folder);
