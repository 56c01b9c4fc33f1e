#pragma once

// What a FileFormatCode stands for. A code that is not valid is an assertion, unless a function says otherwise.

#include "ImageFile.h"

// These two take any value.
bool IsValidFileFormat(FileFormatCode code);
bool IsMultipageFileFormat(FileFormatCode code);

ImageColorClass GetFileFormatColorClass(FileFormatCode code);
bool IsBilevelFileFormat(FileFormatCode code);
bool IsGrayFileFormat(FileFormatCode code);
bool IsColorFileFormat(FileFormatCode code);

// The colour type of the lines that the format's writer is given, and how it stores them.
ImageColorType GetFileFormatColorType(FileFormatCode code);
CPageEncoding GetFileFormatParameters(FileFormatCode code);

// How a prepared file stores a page: bilevel in T.6, grey and colour in JPEG, and its preview uncompressed.
ImageCompression GetTiffCompression(ImageColorType type, bool isPreview = false);
CPageEncoding GetTiffEncoding(ImageColorType type, bool isPreview = false);
FileFormatCode GetTiffFileFormat(ImageColorClass colorClass, bool isPreview = false);

// The class of the lines that the page delivers.
ImageColorClass GetImageFileColorClass(const CImageFile& page);

// None for a page whose format and compression have no code.
FileFormatCode GetImageFileFormatCode(const CImageFile& page);
