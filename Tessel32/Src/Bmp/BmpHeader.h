#pragma once

#include "Bitmaps.h"
#include "File.h"
#include "Resolution.h"

inline constexpr std::array<uint8_t, 2> BmpSignature{'B', 'M'};

// Of the pixels without a palette or masks: blue, green and red.
inline constexpr int TrueColorBits = 24;

// All that describes the pixels of a BMP file or of a bitmap. A header that exists is valid and supported.
class CBmpHeader {
public:
    // The header that we write: bottom-up rows of 1, 4 or 8 bits of darkness, or of true colour.
    CBmpHeader(int bitsPerPixel, CSize size, const CResolution& resolution);

    explicit CBmpHeader(CFileExt& file);

    // The pixels are known to lie inside the block. The resolution serves when the bitmap has none.
    CBmpHeader(std::span<const uint8_t> packedBitmap, const CResolution& resolution);

    // Only a section with bit fields says what its pixels mean. Any other bitmap has the usual fields, or darkness.
    CBmpHeader(HBITMAP bitmap, const CResolution& resolution);

    // Writes all that comes before the pixels.
    void Write(CFileExt& file) const;

    // Empty unless the header was read from a file.
    const CUnicodeString& FileName() const { return m_fileName; }

    int Width() const { return m_info.biWidth; }
    int Height() const { return std::abs(m_info.biHeight); }
    CSize Size() const { return {Width(), Height()}; }
    int BitsPerPixel() const { return m_info.biBitCount; }
    bool IsTopDown() const { return m_info.biHeight < 0; }
    CResolution ReadBmpResolution() const;

    // These two need a width of at most MaxImageSize.
    int RowBytes() const;
    int Stride() const { return static_cast<int>(GetDibStride(Width(), BitsPerPixel())); }

    // From the start of the file or of the packed bitmap.
    int64_t PixelOffset() const { return m_pixelOffset; }

    std::span<const RGBQUAD> Palette() const { return std::span(m_palette).first(m_paletteSize); }
    const CColorMasks& Masks() const { return m_masks; }

    // The bitmap has 1 bit a pixel, and a bit that is set stands for the lighter colour.
    bool IsBlackThenWhite() const;

private:
    void Require(bool isValid) const;
    void CheckInfoHeader() const;
    void CheckSupported() const;
    void CheckSize() const;
    void SetResolution(const CResolution& resolution);
    void SetDarknessPalette();

    bool HasStoredMasks() const { return HasColorMasks(m_info) && m_info.biCompression == BI_BITFIELDS; }
    int64_t ColorCount() const;
    int64_t PaletteOffset() const;
    void ParseMasks(std::span<const uint8_t> bytes);
    void ParsePalette(std::span<const uint8_t> bytes);

    CUnicodeString m_fileName;
    BITMAPINFOHEADER m_info;
    int64_t m_pixelOffset = 0;
    CPalette m_palette{};
    size_t m_paletteSize = 0;
    CColorMasks m_masks = RGB555Masks;
};
