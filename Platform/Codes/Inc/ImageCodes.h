#pragma once

// The codes that the host and every layer of the component share. Their values are stored in files.

#include "FlagSet.h"

#include <cstdint>

// The largest width and height of a page, in pixels.
inline constexpr int MaxImageSize = 32511;

enum class ImageColorClass : int32_t { Bilevel = 0, Gray = 1, Color = 2 };

// Quarter turns of a page; Right is clockwise and Down is half a turn.
enum class ImageRotation : int32_t { None = 0, Right = 1, Left = 2, Down = 3 };

constexpr bool IsValidRotation(ImageRotation rotation)
{
    return rotation >= ImageRotation::None && rotation <= ImageRotation::Down;
}

constexpr bool IsQuarterTurn(ImageRotation rotation)
{
    return rotation == ImageRotation::Right || rotation == ImageRotation::Left;
}

// A file format with a compression, for pages of one colour class.
enum class FileFormatCode : int32_t {
    None = 0,
    BmpBilevel = 1,
    BmpGray = 2,
    BmpColor = 3,
    DcxBilevel = 4,
    DcxGray = 5,
    DcxColor = 6,
    JpegGray = 7,
    JpegColor = 8,
    PcxBilevel = 9,
    PcxGray = 10,
    PcxColor = 11,
    PngBilevel = 12,
    PngGray = 13,
    PngColor = 14,
    TiffBilevelUncompressed = 15,
    TiffBilevelCcitt1D = 16,
    TiffBilevelCcittT4 = 17,
    TiffBilevelCcittT6 = 18,
    TiffBilevelPackBits = 19,
    TiffGrayUncompressed = 20,
    TiffGrayPackBits = 21,
    TiffGrayJpeg = 22,
    TiffColorUncompressed = 23,
    TiffColorPackBits = 24,
    TiffColorJpeg = 25,
};

// What is done to a page when it is prepared for recognition.
enum class PrepareImageFlags : uint32_t {
    None = 0,
    MeasureSkew = 0x1,
    UseBlackSquares = 0x2, // with MeasureSkew: pairs of black squares give a further estimate
    MeasureDust = 0x4,
    Deskew = 0x100, // by the measured skew
    Invert = 0x200,
    Mirror = 0x400,             // left to right, before the rotation
    FilterDust = 0x800,         // up to the measured size
    ExtraFilter = 0x1000,       // changes no pixel
    BilevelOnly = 0x10000,      // keeps the black-and-white copy of a grey or colour page alone
    LimitResolution = 0x20000,  // halves a grey or colour page while its resolution is at least twice the limit
    ImposeResolution = 0x40000, // takes the mode's resolution for the page's
    AddPreview = 0x80000,
    All = 0xF1F07,
};

template<>
inline constexpr bool IsFlagSet<PrepareImageFlags> = true;
