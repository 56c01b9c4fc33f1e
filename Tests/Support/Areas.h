#pragma once

#include "Pixels.h"

// An 8-connected black area of a bilevel page.
struct CPixelArea {
    CRect Bounds;
    std::vector<CPoint> Pixels;
};

// By flood fill, in the order of their first pixels.
std::vector<CPixelArea> FindAreas(const CPixels& page);
