/*
 * Turns a tangent into whole-pixel moves, rounding the drift at the middle of each column or line
 * half up. The strip edges invert that same rounding, so strips and shifts agree.
 */
#include "SkewTangent.h"

namespace {

constexpr int MaxDenominator = 32767;

// The first column whose drift rounds to that many steps, which are 1 at least.
int GetStripEdge(rational tangent, int steps)
{
    const int64_t rise = std::abs(tangent.Numerator());
    return static_cast<int>(((2 * int64_t{steps} - 1) * tangent.Denominator() + rise - 1) / (2 * rise));
}

} // namespace

rational NormalizeSkewTangent(rational tangent)
{
    int64_t numerator = tangent.Numerator();
    int64_t denominator = tangent.Denominator();
    Assert(denominator >= 1 && std::abs(numerator) <= denominator);
    while (denominator > MaxDenominator) {
        numerator /= 2;
        denominator /= 2;
    }
    return {numerator, denominator};
}

int GetSkewShift(rational tangent, int length)
{
    const int64_t rise = std::abs(tangent.Numerator());
    const int64_t run = tangent.Denominator();
    return static_cast<int>((rise * (2 * int64_t{length} - 1) + run) / (2 * run));
}

// For 1/4 and a width of 10, lastStrip is 23 / 8 = 2, and the strips 0-2, 2-6 and 6-10 drop by 2,
// 1 and 0.
CArray<CSkewStrip> GetSkewStrips(rational tangent, int width)
{
    Assert(width >= 1);
    const int lastStrip = GetSkewShift(tangent, width);
    CArray<CSkewStrip> strips;
    for (int strip = 0, left = 0; strip <= lastStrip; ++strip) {
        // A zero tangent has only strip 0, which ends at the width, so GetStripEdge never divides
        // by a zero rise.
        const int right = strip == lastStrip ? width : GetStripEdge(tangent, strip + 1);
        // At a tangent of 1, column 0 already drifts by 1, which leaves strip 0 empty.
        if (right > left)
            strips.Add({left, right, tangent > 0 ? lastStrip - strip : strip});
        left = right;
    }
    return strips;
}

// A positive tangent moves the top line least, and a negative one the bottom line.
int GetSkewLineShift(rational tangent, int line, int height)
{
    const int drift = GetSkewShift(tangent, line + 1);
    return tangent > 0 ? drift : GetSkewShift(tangent, height) - drift;
}
