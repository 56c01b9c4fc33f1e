#pragma once

#include "TiffFile.h"

// The data of a tag as they are stored, whatever part of them was copied. A missing tag has the size 0.
struct CTagInfo {
    TiffFieldType Type = TiffFieldType::RawBytes;
    int Size = 0;
};

bool IsTiffPage(const CImageFile& page);

// The page must be one of a TIFF file.
CTiffFile& AsTiffPage(CImageFile& page);

// Copies as much of a tag as the buffer holds. A damaged tag counts as missing, and so does any on a page that is not
// TIFF.
CTagInfo ReadTiffTag(const CImageFile& page, uint16_t tag, std::span<uint8_t> buffer);
