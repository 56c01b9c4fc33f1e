#pragma once

// The stored forms of the records in the private tags. Each begins with its version and its size; all integers are
// little-endian and of 32 bits.

#include "KestImageParameters.h"

inline constexpr int32_t PageRecordVersion = 500;

using CStoredParameters = std::array<uint8_t, 96>;
using CStoredSourceInfo = std::array<uint8_t, 68>;

struct CRecordHeader {
    int32_t Version;
    int32_t Size;
};

CRecordHeader LoadRecordHeader(std::span<const uint8_t> stored);

CStoredParameters StoreRecord(const CKestImageParameters& parameters);
CStoredSourceInfo StoreRecord(const SourceImageInfoRecord& source);

// The fractions keep their stored terms, unchecked. The texts are made to end in a NUL.
CKestImageParameters LoadRecord(const CStoredParameters& stored);
SourceImageInfoRecord LoadRecord(const CStoredSourceInfo& stored);
