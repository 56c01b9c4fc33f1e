#pragma once

#include "Leptonica.h"

inline constexpr int ScanResolutionDpi = 300;
inline constexpr float ScanSkewRadians = 0.02618F; // 1.5 degrees

// One page in the three colour classes.
struct CScan {
    CPix Bilevel;
    CPix Gray;
    CPix Color;
};

// An A4 page of dense text: dusty, turned, blurred, noisy and tinted. It is the same in every run.
CScan MakeScan();

// The first page of a file that Leptonica reads, taken to have ScanResolutionDpi.
CScan ReadScan(const std::filesystem::path& file);

// That many copies of a page, one below the other.
CPix StackCopies(const CPix& page, int count);
