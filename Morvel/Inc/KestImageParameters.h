#pragma once

// The records that the private tags of a prepared file hold. A record's version and size exist only in its stored form.

#include "Resolution.h"

#include <array>

// What has been measured on a page.
enum class ImageParametersFlags : uint32_t { None = 0, Skew = 0x1, BlackSquares = 0x2, Dust = 0x10 };

template<>
inline constexpr bool IsFlagSet<ImageParametersFlags> = true;

// The analysis of the black-and-white page.
struct CKestImageParameters {
    static constexpr int32_t UnknownLongestLine = std::numeric_limits<int32_t>::max();
    static constexpr int32_t UnmeasuredDustArea = -1;

    ImageParametersFlags Flags = ImageParametersFlags::None;
    std::array<char, 64> SourceInformation{}; // of the component that made the file; ends in a NUL
    bool IsSkewReliable = true;
    rational Tangent;                         // 0 also when the skew has been corrected
    int32_t LongestLine = UnknownLongestLine; // in black runs
    int32_t DustArea = UnmeasuredDustArea;    // of the largest speck, in pixels

    bool operator==(const CKestImageParameters&) const = default;
};

// The image that a prepared file was made from.
struct SourceImageInfoRecord {
    static constexpr int32_t UnknownPageIndex = -1;

    CResolution Resolution; // when read from a file, the stored terms: a denominator may be 0
    FileFormatCode Format = FileFormatCode::None;
    std::array<char, 36> FileName{}; // ends in a NUL
    int32_t PageIndex = UnknownPageIndex;

    bool operator==(const SourceImageInfoRecord&) const = default;
};
