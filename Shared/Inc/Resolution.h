#pragma once

#include "Arithmetic.h"
#include "Common.h"

// Dots per inch; 0 when it is not known.
struct CResolution {
    rational X;
    rational Y;

    constexpr CResolution() = default;

    constexpr CResolution(rational x, rational y)
        : X(x)
        , Y(y)
    {
        Assert(x.Numerator() >= 0 && y.Numerator() >= 0);
    }

    constexpr bool operator==(const CResolution&) const = default;

    constexpr bool HasSquarePixels() const { return X == Y; }

    // The resolution after a quarter turn.
    constexpr CResolution Transposed() const { return {Y, X}; }
};

constexpr bool IsResolutionValid(const CResolution& resolution)
{
    return resolution.X.Numerator() >= 1 && resolution.Y.Numerator() >= 1;
}

// Dots per inch in whole dots, as the readers give them: the nearest number, a half rounded up. The denominator is
// positive.
constexpr int64_t RoundToWholeDots(int64_t numerator, int64_t denominator)
{
    return FloorDiv(numerator + denominator / 2, denominator);
}

// What a page gets when its file gives no usable resolution.
inline constexpr CResolution DefaultResolution{300, 300};

inline constexpr rational InchesPerMetre = rational::unreduced(3937, 100);
inline constexpr rational CentimetresPerInch = rational::unreduced(127, 50);

// A bitmap's header holds dots per metre in 32 bits. A bitmap in memory does without a resolution that is too high.
inline bool FitsBitmapHeader(const CResolution& resolution)
{
    return std::max(resolution.X, resolution.Y) <= INT32_MAX / InchesPerMetre;
}
