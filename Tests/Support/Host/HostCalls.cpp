/*
 * Wraps the library's object interfaces in short calls for tests, and turns pages into the
 * library's memory images and its bitmaps back into pages. Pages go in through CMemoryPage and
 * come out through FromSection, so a test can compare samples without knowing about strides,
 * palettes or row order.
 */
#include "HostCalls.h"

#include <stdexcept>

namespace {

// Picks the plainest type that loses nothing: a single grey sample between black and white is
// enough to need Gray8.
ImageColorType LeastTypeOf(const CPixels& page)
{
    if (page.Channels == ColorPixelBytes)
        return ImageColorType::RGB;
    const auto isBlackOrWhite = [](uint8_t sample) { return sample == CPixels::Black || sample == CPixels::White; };
    return std::ranges::all_of(page.Samples, isBlackOrWhite) ? ImageColorType::Bitmap : ImageColorType::Gray8;
}

void UnpackIndexes(const uint8_t* row, int bits, const CPalette& palette, std::span<uint8_t> darkness)
{
    for (size_t x = 0; x < darkness.size(); ++x) {
        // The leftmost pixel sits in the highest bits. With 1 bit, x = 10 reads byte 1 shifted
        // right by 5; with 4 bits, x = 3 reads the low half of byte 1.
        const int index = row[x * bits / 8] >> (8 - bits - x * bits % 8) & ((1 << bits) - 1);
        // A page of one channel stores darkness, so the palette's brightness is inverted: 255
        // becomes 0. Green alone is enough for a grey palette.
        darkness[x] = static_cast<uint8_t>(~palette[index].rgbGreen);
    }
}

void UnpackColors(const uint8_t* row, int bits, std::span<uint8_t> rgb)
{
    constexpr int HighColorChannelBits = 5;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The step is bits / 8 bytes, so with 32 bits the fourth byte of each pixel is skipped.
        const uint8_t* const pixel = row + i / ColorPixelBytes * (bits / 8);
        const size_t place = ColorPixelBytes - 1 - i % ColorPixelBytes; // blue comes first
        // Red is at place 2, bits 10 to 14. The five bits move to the top of the byte, and the
        // conversion to uint8_t drops what lies above them, so 31 becomes 248.
        if (bits == 16)
            rgb[i] = (pixel[0] | pixel[1] << 8) >> place * HighColorChannelBits << (8 - HighColorChannelBits);
        else
            rgb[i] = pixel[place];
    }
}

} // namespace

KestComPtr<IPixelry> TopObject()
{
    return KestCOM::CreateObject<IPixelry>(CLSID_Pixelry);
}

// Apart from flags and rotation the settings are fixed, so two modes with the same arguments ask
// for the same preparation.
KestComPtr<IPrepareImageMode> NewMode(PrepareImageFlags flags, ImageRotation rotation)
{
    auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
    mode->SetAllAttributes(flags);
    mode->SetRotation(rotation);
    mode->SetResolutionLimit(150);
    mode->SetResolution(200, 200);
    mode->SetPreviewSize({100, 100});
    return mode;
}

KestComPtr<IImageModification> NewModification(const CChanges& changes)
{
    auto modification = KestCOM::CreateObject<IImageModification>(CLSID_ImageModification);
    modification->SetCutBoxes(changes.Cut);
    modification->SetZoom(changes.Zoom);
    modification->SetInvertBoxes(changes.Invert);
    modification->SetPaintBoxes(changes.Paint);
    modification->SetRectListD(changes.DarkZones);
    modification->SetRectListE(changes.LightZones);
    modification->SetRectListF(changes.ErasedWords);
    modification->SetRectListG(changes.DustAreas);
    return modification;
}

CMemoryPage::CMemoryPage(const CPixels& page, ImageColorType type, CSize resolution)
    : Description{.Kind = MemoryImageKind::RunLength,
                  .Width = page.Width,
                  .Height = page.Height,
                  .XResolution = resolution.cx,
                  .YResolution = resolution.cy}
    , Data(ToLines(page, type))
{
    // No spare capacity, so that the sanitizer sees a read beyond the last line.
    Data.shrink_to_fit();
    // Run-length data keeps the kind set above and has no stride or sample layout to describe.
    if (type == ImageColorType::RLE)
        return;
    const CPixelDepth depth = GetColorTypeBitsAndSamples(type);
    Description.Kind = MemoryImageKind::Raster;
    Description.Stride = GetRowBytes(type, page.Width);
    Description.SamplesPerPixel = depth.SamplesPerPixel;
    Description.BitsPerSample = depth.BitsPerSample;
}

CUnicodeString PreparePage(const CPixels& page, const CUnicodeString& fileName, PrepareImageFlags flags,
                           CSize resolution)
{
    // Owns the samples that the call reads through a bare pointer, so it has to live until the
    // call returns.
    const CMemoryPage memory(page, LeastTypeOf(page), resolution);
    TopObject()->PrepareMemoryImageToFile(&memory.Description, fileName, NewMode(flags).Get(), memory.Data.data());
    return fileName;
}

KestComPtr<IImageDocument> OpenDocument(const CUnicodeString& fileName)
{
    KestComPtr<IImageDocument> document;
    TopObject()->OpenImageDocument(fileName, document.Out());
    return document;
}

KestComPtr<IImageDocument> ImportDocument(const CUnicodeString& fileName, PrepareImageFlags flags)
{
    KestComPtr<IImageDocument> document;
    TopObject()->ImportImageDocument(fileName, NewMode(flags).Get(), document.Out());
    return document;
}

KestComPtr<IImageDocument> NewLightDocument(const CMemoryPage& page)
{
    KestComPtr<IImageDocument> document;
    TopObject()->CreateLightDocumentFromMemory(&page.Description, page.Data.data(), document.Out());
    return document;
}

KestComPtr<IImageDocument> NewSubDocument(IImageDocument& parent, const CArray<CRect>& areas, ImageRotation rotation,
                                          SubDocumentFlags flags, const CArray<CRectWithValue>& paintBoxes)
{
    KestComPtr<IImageDocument> document;
    parent.CreateSubDocument(areas, paintBoxes, rotation, flags, document.Out());
    return document;
}

CSize SizeOf(IImage& image)
{
    return {image.GetWidth(), image.GetHeight()};
}

// Copies the pixels out, so the result does not depend on the handle. Bitmaps with a colour table
// give one channel, others three.
CPixels FromSection(HBITMAP bitmap)
{
    DIBSECTION section;
    if (!GetObject(bitmap, section))
        throw std::runtime_error("The handle is not a section's.");
    CPalette palette{};
    const bool hasPalette = GetDIBColorTable(bitmap, palette) > 0;

    const BITMAP& rows = section.dsBm;
    CPixels page(rows.bmWidth, rows.bmHeight, hasPalette ? 1 : ColorPixelBytes);
    for (int y = 0; y < page.Height; ++y) {
        // A negative height means that the top row is stored first. Otherwise the rows run from
        // the bottom, and with 64 of them y = 0 is stored row 63.
        const ptrdiff_t storedY = section.dsBmih.biHeight < 0 ? y : page.Height - 1 - y;
        const uint8_t* const row = rows.bmBits + storedY * rows.bmWidthBytes;
        const std::span samples(&page.At(0, y), size_t(page.Width) * page.Channels);
        if (hasPalette)
            UnpackIndexes(row, rows.bmBitsPixel, palette, samples);
        else
            UnpackColors(row, rows.bmBitsPixel, samples);
    }
    return page;
}

CPixels Render(IImage& image, const CChanges& changes, BitmapFlags flags)
{
    // Holds the handle until FromSection has copied the pixels.
    const CBitmapExt bitmap(image.DrawBitmap(NewModification(changes).Get(), flags, nullptr));
    return FromSection(bitmap.get());
}

CPixels Render(IImageDocument& document, ImageType type, const CChanges& changes)
{
    IImage* const image = document.GetImage(type);
    if (image == nullptr)
        throw std::runtime_error("The document has no such image.");
    return Render(*image, changes);
}
