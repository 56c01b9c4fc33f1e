#pragma once

#include "Bitmaps.h"
#include "PageLayout.h"

inline constexpr uint8_t PcxManufacturer = 10;
inline constexpr int PcxHeaderBytes = 128;
inline constexpr int PcxLineAlignment = 2;

// A palette is a row of triplets: red, green and blue. That of the header serves up to 4 bits a pixel; a deeper page
// has a block behind its lines, a marker and 256 triplets.
inline constexpr int PcxHeaderPaletteBits = 4;
inline constexpr uint8_t PcxPaletteMarker = 0x0C;
inline constexpr int PcxPaletteBlockBytes = 1 + (ColorPixelBytes << MaxPaletteBits);

enum class PcxVersion : uint8_t { Oldest = 0, WithHeaderPalette = 2, WithoutPalette = 3, WithPaletteBlock = 5 };
enum class PcxEncoding : uint8_t { RunLength = 1 };
enum class PcxPaletteInfo : int16_t { BilevelOrColor = 1, Gray = 2 };

struct PcxHeader {
    uint8_t Manufacturer = PcxManufacturer;
    PcxVersion Version = PcxVersion::WithPaletteBlock;
    PcxEncoding Encoding = PcxEncoding::RunLength;
    uint8_t BitsPerPixel = 0;
    int16_t XMin = 0;
    int16_t YMin = 0;
    int16_t XMax = 0; // the last pixel, like YMax
    int16_t YMax = 0;
    int16_t XDpi = 0;
    int16_t YDpi = 0;
    std::array<uint8_t, ColorPixelBytes << PcxHeaderPaletteBits> Palette{};
    uint8_t Planes = 1;
    int16_t BytesPerLine = 0; // when decoded, with the padding
    PcxPaletteInfo PaletteInfo = PcxPaletteInfo::BilevelOrColor;

    int Width() const { return XMax - XMin + 1; }
    int Height() const { return YMax - YMin + 1; }
    CSize Size() const { return {Width(), Height()}; }
    int RowBytes() const { return PackedRowBytes(Width(), BitsPerPixel); }
    CResolution Resolution() const { return {XDpi, YDpi}; }
};

using CPcxHeaderBytes = std::array<uint8_t, PcxHeaderBytes>;

// An axis without a resolution gets the default one.
PcxHeader ParsePcxHeader(const CPcxHeaderBytes& bytes);
CPcxHeaderBytes FormatPcxHeader(const PcxHeader& header);

bool PcxHeaderIsValid(const PcxHeader& header);
bool PcxHeaderIsSupported(const PcxHeader& header);
ImageColorClass GetPcxColorClass(const PcxHeader& header);

// For a bilevel or grey page of at least 2 by 2 pixels. A resolution beyond 16 bits raises ERR_RATIONAL_OVERFLOW.
PcxHeader MakePcxHeader(int bitsPerPixel, CSize size, const CResolution& resolution);

// Fills a palette with the first levels of a grey of that depth, from black up.
void FillGrayRamp(std::span<uint8_t> triplets, int bitsPerPixel);
