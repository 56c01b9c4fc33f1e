#pragma once

// The private TIFF tags on the first page of a prepared file, and the records that they hold. A record's version and
// size exist only in its stored form.

#include "CalculateSkewPump.h"
#include "PageFiles.h"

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

// Also sets the copy-page marker when a further page follows. Nobody may have the file open.
void WritePrivateTiffTags(const CUnicodeString& fileName, const CKestImageParameters& parameters,
                          const SourceImageInfoRecord* source);

// Marks the last page of a TIFF file, which nobody may have open, as an auxiliary one.
void MarkPreviewPage(const CUnicodeString& fileName);

// True for a sound record of the current version. Otherwise a TIFF page gives the defaults, with the flags of an older
// record, and any other page leaves the parameters alone.
bool ReadParametersTag(const CImageFile& page, CKestImageParameters& parameters);
bool HasParametersTag(const CImageFile& page);

// Leaves the record alone when the page has none.
bool ReadSourceInfoTag(const CImageFile& page, SourceImageInfoRecord& source);

enum class ParametersRecord { Optional, Required };

// The second page is the next main page, or the first one again when there is none.
bool IsPreparedImageFile(const CImageFile& first, const CImageFile& second, ParametersRecord record);

inline bool IsPreparedImageFile(const CImageFilePages& pages, ParametersRecord record)
{
    return IsPreparedImageFile(*pages.First, pages.SecondOrFirst(), record);
}

// After the run that the pump was part of.
CKestImageParameters CreateImageParameters(CCalculateSkewPump& pump, ImageParametersFlags flags);

// The measurements that a preparation asks for, and the estimates of the skew that those take.
ImageParametersFlags GetParametersFlags(PrepareImageFlags flags);
SkewMeasuringFlags GetMeasuringFlags(ImageParametersFlags flags);
