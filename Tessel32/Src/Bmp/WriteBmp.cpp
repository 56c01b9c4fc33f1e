/*
 * Builds the chain that stores lines as file rows: conversion to the header's type, the swap to
 * blue-green-red for true colour, padding to the stride, and last the writer.
 */
#include "WriteBmp.h"

#include "AlignBmpPump.h"
#include "ColorPumps.h"
#include "FormatConvertPump.h"
#include "ReverseRowPumps.h"

CWriteBmp::CWriteBmp(CFileExt& file, const CBmpHeader& header, ImageColorType sourceType)
{
    Assert(!header.IsTopDown());
    const int bits = header.BitsPerPixel();
    const ImageColorType nativeType = bits == TrueColorBits ? ImageColorType::RGB : GetPackedColorType(bits);

    if (sourceType != nativeType)
        Emplace<CFormatConvertPump>(sourceType, nativeType, header.Size(), header.ReadBmpResolution());
    if (nativeType == ImageColorType::RGB)
        Emplace<CReverseRGBPump>();
    // Ten true-colour pixels take 30 bytes and are padded to 32.
    if (header.RowBytes() < header.Stride())
        Emplace<CAlignBmpPump>(header.RowBytes(), DibRowAlignment);
    Emplace<CReverseWritePump>(file, CFileRows{header.PixelOffset(), header.Stride(), header.Height()});
}
