#pragma once

#include "Scratch.h"

// A small file of every kind that is read: from our own writers where we have one, else from a library or by hand.
std::vector<Bytes> MakeImageFiles(const CScratchFolder& folder);

// Each of those files twice, behind that many bytes of choices: zeros, and random ones.
std::vector<Bytes> MakeFileSeeds(const CScratchFolder& folder, size_t choiceBytes);

// A packed bitmap of every depth, with palettes and with bit fields.
std::vector<Bytes> MakePackedBitmaps();

// Mends the checksums of a PNG file's chunks, which no mutation would get past. Any other file stays as it is.
Bytes WithPngChecksums(std::span<const uint8_t> file);
