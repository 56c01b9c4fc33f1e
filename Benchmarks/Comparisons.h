#pragma once

// What the suite measures. Each piece of work owns or shares its input, which is made before any clock runs.

#include "Workspace.h"

#include <functional>
#include <vector>

// Two pieces of work whose times are compared. The benchmarks are named "<Name>/measured" and "<Name>/reference".
struct CComparison {
    std::string Name;
    std::string Work;
    std::string Reference;
    double Goal = 0; // for the ratio of the measured time to that of the reference
    std::function<void()> RunMeasured;
    std::function<void()> RunReference;
};

using CComparisons = std::vector<CComparison>;

// A scanned file for "prepare", and the same with a page several times as tall.
struct CPreparationInput {
    std::string Name;
    std::string Description;
    double Goal = 0;        // in the process of the suite
    double ProcessGoal = 0; // as whole processes
    std::filesystem::path File;
    std::filesystem::path TallFile;
    int TallCopies = 0;
};

std::vector<CPreparationInput> StorePreparationInputs(const CScan& scan, const CWorkspace& workspace);

// Against the peers. The first needs the loaded library; the others run the pumps themselves.
CComparisons ComparePreparation(const std::vector<CPreparationInput>& inputs, const CWorkspace& workspace);
CComparisons CompareProcessing(const CScan& scan, const CWorkspace& workspace);
CComparisons CompareCodecs(const CScan& scan, const CWorkspace& workspace);

// The conversions of a skewed page against those of the same page straight, through the loaded library.
CComparisons CompareSkewedConversions(const CScan& scan, const CWorkspace& workspace);

// Much work against little of the same, through the loaded library. The goal is the ratio of the amounts.
CComparisons CompareAmounts(const std::vector<CPreparationInput>& inputs, const CScan& scan,
                            const CWorkspace& workspace);
