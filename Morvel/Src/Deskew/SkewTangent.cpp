#include "SkewTangent.h"

namespace {

constexpr int MaxDenominator = 32767;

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

rational GetSkewSine(rational tangent)
{
    const int128 rise = tangent.Numerator();
    const int128 run = tangent.Denominator();
    return rational::make(rise * (2 * run * run - rise * rise), 2 * run * run * run).Abs();
}
