#pragma once

// What a host does again and again. The library must be initialized.

#include "Pixelry.h"
#include "Pixels.h"

KestComPtr<IPixelry> TopObject();

// The limit is 150 dpi, the imposed resolution 200 dpi and the preview 100 by 100, for a mode with those flags.
KestComPtr<IPrepareImageMode> NewMode(PrepareImageFlags flags = PrepareImageFlags::None,
                                      ImageRotation rotation = ImageRotation::None);

// The contents of a modification, so that a test names just those it needs.
struct CChanges {
    CArray<CRect> Cut{};
    rational Zoom = 1;
    CArray<CRect> Invert{};
    CArray<CRectWithValue> Paint{};
    CArray<CRectWithValue> DarkZones{};
    CArray<CRectWithValue> LightZones{};
    CArray<CRectWithValue> ErasedWords{};
    CArray<CRectWithTwoValues> DustAreas{};

    bool operator==(const CChanges&) const = default;
};

KestComPtr<IImageModification> NewModification(const CChanges& changes = {});

// A page as the library takes it from memory. A page of one channel must be all black and white, unless it is Gray8.
struct CMemoryPage {
    MemoryImageDescription Description;
    Bytes Data;

    // The type is RLE, Bitmap, Gray8 or RGB.
    CMemoryPage(const CPixels& page, ImageColorType type, CSize resolution = {300, 300});
};

// Prepares the page into a file of that name, which is returned. Three channels are colour, and one is grey unless
// every pixel is black or white.
CUnicodeString PreparePage(const CPixels& page, const CUnicodeString& fileName,
                           PrepareImageFlags flags = PrepareImageFlags::None, CSize resolution = {300, 300});

KestComPtr<IImageDocument> OpenDocument(const CUnicodeString& fileName);
KestComPtr<IImageDocument> ImportDocument(const CUnicodeString& fileName,
                                          PrepareImageFlags flags = PrepareImageFlags::None);

// The page must outlive the document.
KestComPtr<IImageDocument> NewLightDocument(const CMemoryPage& page);

KestComPtr<IImageDocument> NewSubDocument(IImageDocument& parent, const CArray<CRect>& areas,
                                          ImageRotation rotation = ImageRotation::None,
                                          SubDocumentFlags flags = SubDocumentFlags::None,
                                          const CArray<CRectWithValue>& paintBoxes = {});

CSize SizeOf(IImage& image);

// A section of any depth but 32 bits: darkness for one with a palette, else RGB.
CPixels FromSection(HBITMAP bitmap);

CPixels Render(IImage& image, const CChanges& changes = {}, BitmapFlags flags = BitmapFlags::None);
CPixels Render(IImageDocument& document, ImageType type = ImageType::Bilevel, const CChanges& changes = {});
