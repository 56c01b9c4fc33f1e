#pragma once

// Reading and writing a whole page with libtiff, libjpeg and libpng alone. The files are the suite's own, so faults are
// left to the libraries' default handling.

#include "PageLayout.h"

#include <filesystem>

// Packed rows without padding, as the library at hand has them.
struct CBarePage {
    CSize Size;
    CPixelDepth Depth;
    CArray<uint8_t> Rows;

    // The rows are uninitialized.
    CBarePage(CSize size, CPixelDepth depth);

    int RowBytes() const { return PackedRowBytes(Size.cx, Depth.BitsPerPixel()); }
    bool IsColor() const { return Depth.SamplesPerPixel > 1; }
};

CBarePage ReadT6WithLibtiff(const std::filesystem::path& file);
void WriteT6WithLibtiff(CBarePage& page, const std::filesystem::path& file);

// Colour stays YCbCr, as it does in Pixelry.
CBarePage ReadWithLibjpeg(const std::filesystem::path& file);
void WriteWithLibjpeg(CBarePage& page, const std::filesystem::path& file);

CBarePage ReadWithLibpng(const std::filesystem::path& file);
void WriteWithLibpng(CBarePage& page, const std::filesystem::path& file);
