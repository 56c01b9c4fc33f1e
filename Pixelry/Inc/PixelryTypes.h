#pragma once

// The values that the interfaces of Pixelry exchange.
//
// Coordinates and sizes are pixels; the right and the bottom edge lie outside a rectangle. Resolutions are dots per
// inch. Colours are 0x00BBGGRR.

#include "Array.h"
#include "ColorRef.h"
#include "Geometry.h"
#include "ImageCodes.h"
#include "KestInterfaces.h"
#include "Rational.h"
#include "Strings.h"

// The identifiers of Pixelry's classes and interfaces differ in their first word only.
constexpr GUID MakePixelryIdentifier(uint32_t firstWord)
{
    return {firstWord, 0xCFAC, 0x11D2, {0x9A, 0xFC, 0x00, 0x80, 0x48, 0xAE, 0x8B, 0x58}};
}

// The six images of a document.
enum class ImageType : int32_t {
    Bilevel = 0,         // the black-and-white page as it is stored
    Color = 1,           // the grey or colour page; the black-and-white page when the file has no other
    ShearedBilevel = 2,  // the black-and-white page after the first, vertical step of deskewing
    DeskewedBilevel = 3, // the black-and-white page without its skew
    DeskewedColor = 4,   // the grey or colour page deskewed as DeskewedBilevel is, so the two lie on each other
    Preview = 5,         // a small grey page, which a file may lack
};

inline constexpr int ImageTypeCount = 6;

constexpr bool IsValidImageType(ImageType type)
{
    return type >= ImageType::Bilevel && type <= ImageType::Preview;
}

// A rectangle with a colour, or with the bit LightOnDark.
struct CRectWithValue {
    CRect Rect;
    uint32_t Value = 0;

    constexpr bool operator==(const CRectWithValue&) const = default;
};

// In the value of a word's rectangle: its text is lighter than its background.
inline constexpr uint32_t LightOnDark = 0x1;

enum class DustFlags : uint32_t {
    None = 0,
    Inverted = 0x1,    // the dust is light specks on black
    ExtraFilter = 0x2, // changes no pixel
};

template<>
inline constexpr bool IsFlagSet<DustFlags> = true;

// In place of a dust area: it is to be measured.
inline constexpr int32_t MeasuredDustArea = -1;

// A rectangle in which dust is removed.
struct CRectWithTwoValues {
    CRect Rect;
    DustFlags Flags = DustFlags::None;
    int32_t DustArea = MeasuredDustArea; // the pixels of the largest speck; no other value below 0

    constexpr bool operator==(const CRectWithTwoValues&) const = default;
};

enum class MemoryImageKind : int32_t {
    // Each line lists its black runs from left to right as pairs of 16-bit values, the first pixel and the one after
    // the last, and ends with the pair 0x7FFF, 0xFFFF. Runs do not touch. Lines follow each other without gaps.
    RunLength = 0,

    // Rows from the top down: 1 sample of 1 bit (1 is black, the most significant bit first), 1 sample of 8 bits (0 is
    // white), or 3 samples of 8 bits (red, green, blue).
    Raster = 1,
};

// An image in the host's memory, of 1 to MaxImageSize pixels each way. The stride, the samples and the bits count for
// raster rows only.
struct MemoryImageDescription {
    MemoryImageKind Kind = MemoryImageKind::Raster;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0; // bytes from one row to the next
    int32_t XResolution = 0;
    int32_t YResolution = 0;
    int32_t SamplesPerPixel = 0;
    int32_t BitsPerSample = 0;
};

struct PageInfoRecord {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t XResolution = 0; // rounded up
    int32_t YResolution = 0;
    ImageColorClass ColorClass = ImageColorClass::Bilevel;
    FileFormatCode Format = FileFormatCode::None; // None for a coding that has no code, such as LZW

    constexpr bool operator==(const PageInfoRecord&) const = default;
};
