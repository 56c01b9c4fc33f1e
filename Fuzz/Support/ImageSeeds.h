#pragma once

#include "Scratch.h"

// A small file of every kind that is read: from our own writers where we have one, else from a library or by hand.
std::vector<Bytes> MakeImageFiles(const CScratchFolder& folder);

// Small files whose pages claim up to the largest size that is read, far more than their data can fill: cut short,
// with strips that overlap, with scans that repeat, interlaced without rows.
std::vector<Bytes> MakeHollowFiles(const CScratchFolder& folder);

// Each file twice, behind that many bytes of choices: zeros, and random ones.
std::vector<Bytes> MakeFileSeeds(const std::vector<Bytes>& files, size_t choiceBytes);

// A packed bitmap of every depth, with palettes and with bit fields.
std::vector<Bytes> MakePackedBitmaps();

// Mends the checksums of a PNG file's chunks, which no mutation would get past. Any other file stays as it is.
Bytes WithPngChecksums(std::span<const uint8_t> file);
