/*
 * Builds info headers and DIB sections from a CDibFormat, and reads the header and size of a
 * bitmap that comes as a handle. Both ways of creating a section go through MakeBitmapInfoHeader,
 * so the format rules are checked there. For reading, IsBitmapHandle first tells a GDI bitmap from
 * a packed one in global memory, and GetDibSize builds on the header found that way.
 */
#include "BitmapTools.h"

#include "GlobalMemory.h"
#include "ReadBmp.h"
#include "Resolution.h"

namespace {

constexpr int MaskedPixelBits = 16;

constexpr bool IsSupportedDepth(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24;
}

BITMAPINFOHEADER ReadPackedHeader(HGLOBAL block)
{
    const CGlobalLock lock(block);
    if (lock.Bytes().size() < sizeof(BITMAPINFOHEADER))
        GenCheck(NORESOURCE);
    return ParseBitmapInfoHeader(lock.Bytes());
}

int32_t GetExtent(int32_t signedExtent)
{
    // The lowest 32-bit value has no positive counterpart, so std::abs would be undefined for it.
    Assert(signedExtent != 0 && signedExtent != std::numeric_limits<int32_t>::min());
    return std::abs(signedExtent);
}

} // namespace

CDibHeader MakeBitmapInfoHeader(const CDibFormat& format)
{
    const auto [width, height] = format.Size;
    Assert(width >= 1 && height >= 1 && IsSupportedDepth(format.BitsPerPixel));

    CDibHeader header;
    // A negative height marks the first row as the top one: 10 rows from the top down give -10.
    header.bmiHeader = {.biWidth = width,
                        .biHeight = format.RowOrder == DibRowOrder::BottomUp ? height : -height,
                        .biBitCount = static_cast<uint16_t>(format.BitsPerPixel)};
    if (const auto [x, y] = format.DotsPerInch; FitsBitmapHeader({x, y})) {
        header.bmiHeader.biXPelsPerMeter = (x * InchesPerMetre).Ceil();
        header.bmiHeader.biYPelsPerMeter = (y * InchesPerMetre).Ceil();
    }
    if (format.BitsPerPixel <= MaxPaletteBits)
        header.bmiColors = MakeDarknessPalette(format.BitsPerPixel);
    else if (format.BitsPerPixel == MaskedPixelBits)
        header.bmiMasks = RGB555Masks;
    return header;
}

CDibSection CreateDibSection(const CDibFormat& format)
{
    CDibSection section;
    section.Bitmap.reset(CreateDIBSection(MakeBitmapInfoHeader(format), section.Pixels));
    if (section.Bitmap == nullptr)
        GenCheck(NORESOURCE);
    return section;
}

CBitmapExt CreateDibSection(const CDibFormat& format, std::span<const uint8_t> rows)
{
    CDibSection section = CreateDibSection(format);
    Assert(rows.size() == section.Pixels.size());
    // The copy does not look at the size of its target, so the rows must fill the section exactly.
    std::ranges::copy(rows, section.Pixels.begin());
    return std::move(section.Bitmap);
}

bool IsBitmapHandle(HANDLE handle)
{
    BITMAP bitmap;
    return GetObject(handle, bitmap);
}

BITMAPINFOHEADER GetBitmapInfoHeader(HANDLE handle)
{
    if (!IsBitmapHandle(handle))
        return ReadPackedHeader(handle);
    // A DIB section would answer the BITMAP query below as well, so it is asked first for its full
    // header, with fields that BITMAP lacks.
    if (DIBSECTION section; GetObject(handle, section))
        return section.dsBmih;

    BITMAP bitmap;
    Assert(GetObject(handle, bitmap));
    return {.biWidth = bitmap.bmWidth,
            .biHeight = bitmap.bmHeight,
            .biPlanes = bitmap.bmPlanes,
            .biBitCount = bitmap.bmBitsPixel};
}

CSize GetDibSize(HANDLE handle)
{
    const BITMAPINFOHEADER header = GetBitmapInfoHeader(handle);
    return {GetExtent(header.biWidth), GetExtent(header.biHeight)};
}
