#pragma once

// The results as Markdown on the standard output. Rows that the filter has left out are not printed.

#include "Timing.h"

void PrintPeerHeading();
void PrintPeerRows(const CComparisons& comparisons, const CTiming& timing, const CTiming& timingWithoutFaults);
void PrintGrowthTable(const CComparisons& comparisons, const CTiming& timing);
void PrintGoalTable(const CComparisons& comparisons, const CTiming& timing);

// Prepares each input in whole processes, ours and the peer's in turn, and gives the medians of their processor times
// and of the ratios of the rounds.
void PrintProcessTable(const std::vector<CPreparationInput>& inputs, const CTiming& timing,
                       const CWorkspace& workspace);

// Prepares each input anew, in a process for each figure.
void PrintMemoryTable(const std::vector<CPreparationInput>& inputs, const CTiming& timing, const CWorkspace& workspace);
