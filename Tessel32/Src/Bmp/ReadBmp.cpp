/*
 * Builds the chain of pumps that turns a stored bitmap into rows of the wanted colour type. The
 * first pump supplies rows from the top down, from a bitmap handle, a packed bitmap or a file;
 * those that AddConversion() appends work on its output, so the order of the Emplace calls is the
 * order of the data.
 */
#include "ReadBmp.h"

#include "BitmapReadPumps.h"
#include "ColorPumps.h"
#include "FilePumps.h"
#include "FormatConvertPump.h"
#include "GrayPumps.h"
#include "GuillotinePump.h"
#include "ReverseRowPumps.h"

CReadBmp::CReadBmp(ImageColorType colorType, HANDLE bitmap, const CResolution& resolution)
{
    Assert(bitmap != nullptr);
    // A handle that GDI does not know as a bitmap is taken for a memory block with a packed
    // bitmap.
    if (BITMAP description; GetObject(bitmap, description)) {
        const CBmpHeader header(static_cast<HBITMAP>(bitmap), resolution);
        Emplace<CBitmapReadPump>(static_cast<HBITMAP>(bitmap), header);
        AddConversion(header, colorType, /*invert=*/false);
    } else {
        // Needed only while the header is read, since the pump locks the block for itself.
        const CGlobalLock lock(bitmap);
        const CBmpHeader header(lock.Bytes(), resolution);
        Emplace<CDibReadPump>(bitmap, header);
        AddConversion(header, colorType, /*invert=*/false);
    }
}

CReadBmp::CReadBmp(const CBmpHeader& header, ImageColorType colorType, CLineRange lines, bool invert)
{
    AddFileRows(header, lines.Within(header.Height()));
    AddConversion(header, colorType, invert);
}

void CReadBmp::AddFileRows(const CBmpHeader& header, CLineRange lines)
{
    const int stride = header.Stride();
    const int firstStoredRow = header.IsTopDown() ? lines.First : header.Height() - lines.First - lines.Count;
    const int64_t begin = header.PixelOffset() + int64_t{firstStoredRow} * stride;

    if (header.IsTopDown())
        Emplace<CReadPump>(header.FileName(), CFileRange{begin, begin + int64_t{lines.Count} * stride});
    else
        Emplace<CReverseReadPump>(header.FileName(), CFileRows{begin, stride, lines.Count});

    if (header.RowBytes() < stride)
        Emplace<CGuillotinePump>(0, header.RowBytes(), stride);
}

void CReadBmp::AddConversion(const CBmpHeader& header, ImageColorType colorType, bool invert)
{
    const int bits = header.BitsPerPixel();
    if (bits == TrueColorBits) {
        Emplace<CReverseRGBPump>();
    } else if (bits > MaxPaletteBits) {
        Emplace<CFromMaskToRGBPump>(bits, header.Masks());
    } else if (bits > 1) {
        // The colour map takes one byte a pixel, so shallower pixels are unpacked first.
        if (bits < MaxPaletteBits)
            Emplace<CUnpackGray>(header.Width(), bits);
        Emplace<CColorMapToRGBPump>(header.Palette());
    }

    const ImageColorType nativeType = bits == 1 ? ImageColorType::Bitmap : ImageColorType::RGB;
    // Two inversions cancel each other: a black-then-white bitmap that is to be inverted passes
    // unchanged.
    const bool mustInvert = invert != header.IsBlackThenWhite();
    if (nativeType != colorType || mustInvert)
        Emplace<CFormatConvertPump>(nativeType, colorType, header.Size(), header.ReadBmpResolution(), mustInvert);
}
