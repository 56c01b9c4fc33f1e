#pragma once

#include "Resolution.h"

// How the binarization cuts a page: into bands of a quarter inch of lines, and each band into blocks of a quarter inch
// of pixels.
struct BinarGeometry {
    int Width = 0;
    int PaddedWidth = 0; // the bytes of a grey line
    int BlockWidth = 0;
    int BlockHeight = 0;
    int BlockArea = 0;
    int BlockSide = 0; // of a square of that area
    int BlockColumns = 0;
    int LastColumnWidth = 0;

    // A resolution of 0, or one at which a block would be larger than any page, raises ERR_TSL32_INCORRECT_RESOLUTION.
    BinarGeometry(int width, const CResolution& resolution, int lineAlignment);

    int ColumnWidth(int column) const { return column == BlockColumns - 1 ? LastColumnWidth : BlockWidth; }
};
