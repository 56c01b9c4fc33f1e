#pragma once

#include "Workspace.h"

#include <vector>

// Runs a command, and gives the most memory that its process had resident, with its code and its libraries.
double MeasurePeakMebibytes(const std::vector<std::string>& command, const CWorkspace& workspace);

// Runs a command, and gives the processor time of its whole process, in the kernel too: its start, the loading and
// binding of its libraries and its page faults count.
double MeasureProcessMilliseconds(const std::vector<std::string>& command);
