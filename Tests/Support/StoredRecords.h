#pragma once

// The private tags of a prepared file and the records in them, as the file format lays them out: stated here apart
// from the component's writer and readers, so that the tests of those can fail.

#include "KestImageParameters.h"
#include "Pixels.h"

#include <string_view>
#include <utility>
#include <vector>

inline constexpr uint16_t ParametersTag = 32951;
inline constexpr uint16_t SourceTag = 32310;
inline constexpr uint16_t MarkerTag = 32939;
inline constexpr std::string_view CopyPageMarker = "VornexBinarCopyPage";

// Each record begins with its version and its size. Every field but a text is a little-endian integer of 32 bits.
inline constexpr int32_t RecordVersion = 500;

// The page parameters record.
struct CParametersRecord {
    enum Field : int {
        Version = 0,
        Size = 4,
        Flags = 8,
        Text = 12,
        Reliable = 76,
        Numerator = 80,
        Denominator = 84,
        Line = 88,
        Dust = 92
    };
    static constexpr int RecordBytes = 96;
    static constexpr int TextBytes = 64;
};

// Where each field stands in a record, and its value.
using CRecordFields = std::vector<std::pair<int, int32_t>>;

Bytes WithFields(Bytes record, const CRecordFields& fields);

// Of the current version and size, with those fields and zeros elsewhere.
Bytes MakeParametersRecord(const CRecordFields& fields);
Bytes StoreParametersRecord(const CKestImageParameters& parameters);

// Where the record stands in a prepared file, found by its version and size; the file's size when it has none.
size_t FindParametersRecord(const Bytes& file);
