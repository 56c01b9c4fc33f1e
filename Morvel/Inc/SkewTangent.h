#pragma once

// The arithmetic that the skew correctors share. A skew tangent is the number of lines by which the text drifts for
// each pixel across; its magnitude is at most 1.

#include "Common.h"

// The tangent as the correctors take it: both terms are halved until the denominator fits in 15 bits.
rational NormalizeSkewTangent(rational tangent);

// The whole steps by which a normalized tangent drifts, either way, over a length of at least 1.
int GetSkewShift(rational tangent, int length);

// |t (1 - t t / 2)|, the first terms of the series for the sine. No tangent makes it overflow.
rational GetSkewSine(rational tangent);
