#pragma once

#include "Workspace.h"

#include <vector>

// Runs a command, and gives the most memory that its process had resident, with its code and its libraries.
double MeasurePeakMebibytes(const std::vector<std::string>& command, const CWorkspace& workspace);
