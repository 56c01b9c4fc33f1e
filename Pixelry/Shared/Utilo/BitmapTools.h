#pragma once

// Making device-independent bitmaps, and looking at those of the host. What cannot be made or locked raises NORESOURCE.

#include "Bitmaps.h"
#include "Common.h"

enum class DibRowOrder { TopDown, BottomUp };

struct CDibFormat {
    CSize Size;           // at least 1 by 1
    int BitsPerPixel = 1; // 1, 4 or 8 of darkness, or 16 or 24 of colour
    CSize DotsPerInch;
    DibRowOrder RowOrder = DibRowOrder::TopDown;

    constexpr int64_t Stride() const { return GetDibStride(Size.cx, BitsPerPixel); }
    constexpr int64_t ImageBytes() const { return Stride() * Size.cy; }
};

// An info header with its colour table or its masks.
using CDibHeader = BITMAPINFO;

CDibHeader MakeBitmapInfoHeader(const CDibFormat& format);

struct CDibSection {
    CBitmapExt Bitmap;
    std::span<uint8_t> Pixels; // all 0 at first
};

CDibSection CreateDibSection(const CDibFormat& format);

// The rows are all those of the bitmap, at its stride.
CBitmapExt CreateDibSection(const CDibFormat& format, std::span<const uint8_t> rows);

// The handles below are those of a bitmap, or of a packed bitmap in global memory.

// False for the second kind.
bool IsBitmapHandle(HANDLE handle);

BITMAPINFOHEADER GetBitmapInfoHeader(HANDLE handle);

// Positive, whichever row comes first.
CSize GetDibSize(HANDLE handle);
