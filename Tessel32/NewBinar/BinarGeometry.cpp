/*
 * Derives the block grid of a page from its width and resolution, with blocks about a quarter inch
 * on a side.
 */
#include "BinarGeometry.h"

#include "Arithmetic.h"
#include "ImageFile.h"
#include "RLELine.h"

#include <cmath>

namespace {

constexpr int BlocksPerInch = 4;
constexpr int BlockWidthUnit = 8;

int BlockPixels(rational dotsPerInch)
{
    const int pixels = CeilDiv(dotsPerInch.Ceil(), BlocksPerInch);
    if (!IsValidImageSize(pixels))
        GenCheck(ERR_TSL32_INCORRECT_RESOLUTION);
    return pixels;
}

} // namespace

BinarGeometry::BinarGeometry(int width, const CResolution& resolution, int lineAlignment)
{
    Assert(width > 0 && width <= MaxRLESize);
    Assert(lineAlignment == 1 || lineAlignment == 2 || lineAlignment == 4);

    Width = width;
    PaddedWidth = RoundUp(width, lineAlignment);
    // At 300 dpi, 75 pixels become a width of 80, while the height stays 75.
    BlockWidth = RoundUp(BlockPixels(resolution.X), BlockWidthUnit);
    BlockHeight = BlockPixels(resolution.Y);
    BlockArea = BlockWidth * BlockHeight;
    BlockSide = static_cast<int>(std::sqrt(BlockArea));
    BlockColumns = CeilDiv(width, BlockWidth);
    // From 1 to BlockWidth: a width of 2500 in blocks of 80 makes 32 columns, the last 20 wide.
    LastColumnWidth = width - (BlockColumns - 1) * BlockWidth;
}
