#pragma once

#include "Bitmaps.h"
#include "PageLayout.h"

enum class TiffCompression : uint16_t {
    None = 1,
    Ccitt1D = 2,
    CcittT4 = 3,
    CcittT6 = 4,
    Lzw = 5,
    Jpeg = 6,
    PackBits = 32773,
};

enum class TiffPhotometric : uint16_t { WhiteIsZero = 0, BlackIsZero = 1, RGB = 2, Palette = 3, YCbCr = 6 };

// Which bit of a stored byte comes first.
enum class TiffFillOrder : uint16_t { HighBitFirst = 1, LowBitFirst = 2 };

// Bytes of the file. Those that a directory names need not exist.
struct CTiffRange {
    static constexpr uint32_t UnknownSize = 0x7FFFFFFF;

    uint32_t Offset = 0;
    uint32_t Size = 0;
};

// What the tags of a directory say about the pixels of its page.
struct CTiffPage {
    int Width = 0;
    int Height = 0; // UnknownHeight while the lines of a new page are being counted
    CPixelDepth Depth{1, 1};
    CResolution Resolution = DefaultResolution;
    TiffCompression Compression = TiffCompression::None;
    TiffPhotometric Photometric = TiffPhotometric::WhiteIsZero;
    TiffFillOrder FillOrder = TiffFillOrder::HighBitFirst;
    bool HasTwoDimensionalT4 = false;
    bool IsAuxiliary = false;
    int RowsPerStrip = 0;
    CArray<CTiffRange> Strips;
    CTiffRange JpegHeader;
    CArray<RGBQUAD> Palette;

    CSize Size() const { return {Width, Height}; }
    int LineBytes() const { return PackedRowBytes(Width, Depth.BitsPerPixel()); }

    ImageColorClass ColorClass() const
    {
        return Photometric == TiffPhotometric::Palette ? ImageColorClass::Color : Depth.ColorClass();
    }

    // The colour type whose rows have the stored depth. There must be one.
    ImageColorType RowType() const
    {
        auto type = ImageColorType::Bitmap;
        while (GetColorTypeBitsAndSamples(type) != Depth)
            type = ImageColorType{ToNumber(type) + 1};
        return type;
    }
};
