#pragma once

// The arithmetic that the skew correctors share. A skew tangent is the number of lines by which the text drifts for
// each pixel across; its magnitude is at most 1.
//
// A page is straightened by two shears in whole pixels, first vertically and then horizontally. The vertical shear
// moves strips of columns down by whole lines: the strip of a column is its drift from the first column, rounded to
// the nearest line. The horizontal shear then moves each line right by whole pixels, by its drift over the lines from
// the top, rounded as well. So neither strays from its exact shear by more than half a pixel.

#include "Common.h"

// The tangent as the correctors take it: both terms are halved until the denominator fits in 15 bits.
rational NormalizeSkewTangent(rational tangent);

// The whole steps by which a normalized tangent drifts, either way, over a length of at least 1.
int GetSkewShift(rational tangent, int length);

// Columns that the vertical shear moves down alike.
struct CSkewStrip {
    int Left;
    int Right;
    int Drop; // in lines
};

// The strips of the vertical shear that are not empty, from the left, for a normalized tangent and a page of that
// width. A positive tangent drops the first strip furthest, and a negative one the last.
CArray<CSkewStrip> GetSkewStrips(rational tangent, int width);

// How far the horizontal shear moves a line to the right, of the lines that the vertical shear gives.
int GetSkewLineShift(rational tangent, int line, int height);
