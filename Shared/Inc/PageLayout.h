#pragma once

#include "Arithmetic.h"
#include "Resolution.h"

// The form of the lines in a pipe. Rows are packed from the most significant bit down, and follow each other without
// padding. Grey is darkness throughout: 0 is white.
enum class ImageColorType : int32_t {
    Native = 0, // only when a file is opened: RLE, Gray8 or YCC, by the page's colour class
    RLE = 1,    // run-length lines
    Bitmap = 2, // 1 bit a pixel, 1 is black
    Gray2 = 3,
    Gray3 = 4,
    Gray4 = 5,
    Gray5 = 6,
    Gray6 = 7,
    Gray7 = 8,
    Gray8 = 9,
    Gray16 = 10, // little-endian words
    RGB = 11,
    YCC = 12, // luminance (0 is black), then Cb and Cr as signed bytes
};

// Of an RGB or a YCC pixel.
inline constexpr int ColorPixelBytes = 3;

constexpr bool IsValidColorType(ImageColorType type)
{
    return type >= ImageColorType::RLE && type <= ImageColorType::YCC;
}

constexpr ImageColorClass GetColorTypeClass(ImageColorType type)
{
    Assert(IsValidColorType(type));
    if (type <= ImageColorType::Bitmap)
        return ImageColorClass::Bilevel;
    return type <= ImageColorType::Gray16 ? ImageColorClass::Gray : ImageColorClass::Color;
}

constexpr bool IsBilevelColorType(ImageColorType type)
{
    return GetColorTypeClass(type) == ImageColorClass::Bilevel;
}

constexpr bool IsGrayColorType(ImageColorType type)
{
    return GetColorTypeClass(type) == ImageColorClass::Gray;
}

constexpr bool IsColorColorType(ImageColorType type)
{
    return GetColorTypeClass(type) == ImageColorClass::Color;
}

struct CPixelDepth {
    int BitsPerSample = 0;
    int SamplesPerPixel = 0;

    constexpr bool operator==(const CPixelDepth&) const = default;
    constexpr int BitsPerPixel() const { return BitsPerSample * SamplesPerPixel; }

    constexpr ImageColorClass ColorClass() const
    {
        if (SamplesPerPixel > 1)
            return ImageColorClass::Color;
        return BitsPerSample > 1 ? ImageColorClass::Gray : ImageColorClass::Bilevel;
    }
};

constexpr CPixelDepth GetColorTypeBitsAndSamples(ImageColorType type)
{
    if (IsBilevelColorType(type))
        return {1, 1};
    if (IsColorColorType(type))
        return {8, ColorPixelBytes};
    return {type == ImageColorType::Gray16 ? 16 : ToNumber(type) - 1, 1};
}

constexpr bool HasPackedColorType(int bitsPerPixel)
{
    return (bitsPerPixel >= 1 && bitsPerPixel <= 8) || bitsPerPixel == 16;
}

// The type of bilevel or grey rows of that depth.
constexpr ImageColorType GetPackedColorType(int bitsPerPixel)
{
    Assert(HasPackedColorType(bitsPerPixel));
    return bitsPerPixel == 16 ? ImageColorType::Gray16 : ImageColorType{bitsPerPixel + 1};
}

// The bytes of a row of any type but RLE.
constexpr int GetRowBytes(ImageColorType type, int width)
{
    Assert(type != ImageColorType::RLE);
    return PackedRowBytes(width, GetColorTypeBitsAndSamples(type).BitsPerPixel());
}

// The page as it passes one point of a pipeline. Whatever adds a stage takes the layout by reference and leaves in it
// what comes out of that stage.
struct CPageLayout {
    ImageColorType ColorType = ImageColorType::RLE;
    int Width = 0;
    int Height = 0; // may be UnknownHeight
    CResolution Resolution = DefaultResolution;

    constexpr bool operator==(const CPageLayout&) const = default;
    constexpr CSize Size() const { return {Width, Height}; }
    constexpr bool IsHeightKnown() const { return Height != UnknownHeight; }
    constexpr bool HasValidSize() const
    {
        return IsValidImageSize(Width) && (IsValidImageSize(Height) || !IsHeightKnown());
    }
};
