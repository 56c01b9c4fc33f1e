#pragma once

// Pixel buffers behind handles, with 1, 4, 8, 16, 24 or 32 bits a pixel. There is no screen, so nothing here takes a
// device context or converts pixels: they come out as they were stored.

#include "Handles.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

struct CBitmapHandle;
using HBITMAP = CBitmapHandle*;

// The values of biCompression.
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_BITFIELDS = 3;

// As it lies in a BMP file and at the start of a packed bitmap.
struct BITMAPINFOHEADER {
    uint32_t biSize = sizeof(BITMAPINFOHEADER);
    int32_t biWidth = 0;
    int32_t biHeight = 0; // negative when the top row comes first
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0; // 0: as many colours as the bits can tell apart
    uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;

    constexpr bool operator==(const RGBQUAD&) const = default;
};

inline constexpr int MaxPaletteBits = 8;
using CPalette = std::array<RGBQUAD, 1 << MaxPaletteBits>;

// The bits of red, green and blue in a pixel of 16 or 32 bits.
using CColorMasks = std::array<uint32_t, 3>;
inline constexpr CColorMasks RGB555Masks{0x7C00, 0x03E0, 0x001F};
inline constexpr CColorMasks RGB888Masks{0xFF0000, 0x00FF00, 0x0000FF};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    CPalette bmiColors{};   // for up to 8 bits a pixel
    CColorMasks bmiMasks{}; // for 16 and 32
};

struct BITMAP {
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;     // always positive
    int32_t bmWidthBytes = 0; // from one row to the next
    uint16_t bmPlanes = 0;
    uint16_t bmBitsPixel = 0;
    uint8_t* bmBits = nullptr; // null unless the bitmap is a section
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    CColorMasks dsBitfields{};
};

constexpr bool IsDibDepth(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24
           || bitsPerPixel == 32;
}

constexpr bool HasColorMasks(const BITMAPINFOHEADER& header)
{
    return header.biBitCount == 16 || header.biBitCount == 32;
}

// The rows of a device-independent bitmap are padded to a multiple of this many bytes.
inline constexpr int DibRowAlignment = 4;

constexpr int64_t GetDibStride(int width, int bitsPerPixel)
{
    constexpr int AlignmentBits = DibRowAlignment * 8;
    return (int64_t{width} * bitsPerPixel + AlignmentBits - 1) / AlignmentBits * DibRowAlignment;
}

// The palette from white to black in even steps, whose indexes are darkness.
constexpr CPalette MakeDarknessPalette(int bitsPerPixel)
{
    CPalette palette{};
    const int darkest = (1 << bitsPerPixel) - 1;
    for (int i = 0; i <= darkest; ++i) {
        const auto level = static_cast<uint8_t>(UINT8_MAX - i * UINT8_MAX / darkest);
        palette[i] = {level, level, level};
    }
    return palette;
}

// The two that make a bitmap answer null for a description that is not valid, and when the memory cannot be had.

// A bitmap without colours or a resolution. The rows are copied: top row first, each padded to a multiple of 2 bytes.
// Without rows all bits are 0.
HBITMAP CreateBitmap(int width, int height, int bitsPerPixel, std::span<const uint8_t> rows = {}) noexcept;

// A section: a device-independent bitmap whose pixels, all 0 at first, its owner reads and writes directly.
HBITMAP CreateDIBSection(const BITMAPINFO& info, std::span<uint8_t>& pixels) noexcept;

// False for a handle that is not a bitmap's.
bool DeleteObject(HBITMAP bitmap) noexcept;

// False for a handle that is not a bitmap's; the second also for a bitmap that is not a section.
bool GetObject(HANDLE handle, BITMAP& description) noexcept;
bool GetObject(HANDLE handle, DIBSECTION& description) noexcept;

// Returns the number of colours; 0 unless the bitmap is a section with a palette.
int GetDIBColorTable(HBITMAP bitmap, CPalette& colors) noexcept;

// Copies scan lines as the rows of a bottom-up device-independent bitmap; scan line 0 is the bottom row. Returns the
// number copied, which is cut to what the bitmap has and the buffer holds.
int GetDIBits(HBITMAP bitmap, int firstScanLine, int lineCount, std::span<uint8_t> rows) noexcept;

struct CBitmapDeleter {
    void operator()(HBITMAP bitmap) const noexcept { DeleteObject(bitmap); }
};

// Owns a bitmap.
using CBitmapExt = std::unique_ptr<CBitmapHandle, CBitmapDeleter>;
