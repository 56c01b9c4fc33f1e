/*
 * Does exact arithmetic on fractions with 32-bit terms. The operators form their results in 128
 * bits and pass them to make, which reduces them, moves the sign to the numerator and, when the
 * terms are still too large, takes the nearest fraction that fits. A result is therefore rounded
 * rather than refused, unless its size is beyond 32 bits or its denominator is zero. Unreduced
 * values skip all this, so the rounding methods first pass through SoundTerms.
 */
#include "Rational.h"

#include "Errors.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace KestObjects {

namespace {

// The limit is the same for both signs, so a numerator within it can always be negated.
constexpr int64_t MaxTerm = std::numeric_limits<int32_t>::max();

struct CTerms {
    int64_t Numerator;
    int64_t Denominator;
};

// The fraction nearest to a value from 0 to MaxTerm among those whose terms fit. It is the last convergent of the
// value's continued fraction that fits, or the semiconvergent after that.
CTerms NearestFraction(int128 numerator, int128 denominator)
{
    // These two starting pairs, 0/1 and 1/0, make the first step yield the whole part. For 7/3 the
    // quotients 2 and 3 give 2/1 and then 7/3.
    CTerms older{0, 1};
    CTerms newer{1, 0};
    const auto next = [&](int64_t steps) {
        return CTerms{older.Numerator + steps * newer.Numerator, older.Denominator + steps * newer.Denominator};
    };
    // The largest number of steps that keeps a term within MaxTerm; a step of 0 never makes it
    // grow.
    const auto stepsThatFit = [](int64_t start, int64_t step) { return step > 0 ? (MaxTerm - start) / step : MaxTerm; };

    while (denominator != 0) {
        const int128 quotient = numerator / denominator;
        const int64_t steps = std::min(stepsThatFit(older.Numerator, newer.Numerator),
                                       stepsThatFit(older.Denominator, newer.Denominator));
        if (quotient > steps) {
            const long double rest = static_cast<long double>(numerator) / static_cast<long double>(denominator);
            // The value lies between the two candidates, and this compares their distances after
            // cross-multiplying. For 1/3000000000 the result is 1/2147483647, but for 1/5000000000
            // it is 0/1, which is nearer. A tie keeps the one with smaller terms.
            const bool isNearer = (rest - 2 * steps) * newer.Denominator < older.Denominator;
            return isNearer ? next(steps) : newer;
        }
        older = std::exchange(newer, next(static_cast<int64_t>(quotient)));
        numerator = std::exchange(denominator, numerator % denominator);
    }
    return newer;
}

CTerms reduce(int128 numerator, int128 denominator)
{
    // Most results fit after dividing by the common divisor, and these stay exact.
    if (std::max(numerator, denominator) <= std::numeric_limits<int64_t>::max()) {
        CTerms terms{static_cast<int64_t>(numerator), static_cast<int64_t>(denominator)};
        const int64_t divisor = std::gcd(terms.Numerator, terms.Denominator);
        terms = {terms.Numerator / divisor, terms.Denominator / divisor};
        if (std::max(terms.Numerator, terms.Denominator) <= MaxTerm)
            return terms;
    }
    // Rounds the value up before comparing, so 4294967295/2, just above the limit, is refused.
    // NearestFraction relies on this for its first quotient to fit.
    if (numerator / denominator + (numerator % denominator != 0) > MaxTerm)
        GenCheck(ERR_RATIONAL_OVERFLOW);
    return NearestFraction(numerator, denominator);
}

int128 Magnitude(int128 value)
{
    return value < 0 ? -value : value;
}

// An unreduced value may have any denominator.
CTerms SoundTerms(rational value)
{
    // Moves a negative sign to the numerator, and raises ERR_DIVIDE_ZERO for a denominator of 0.
    if (value.Denominator() < 1)
        value = rational::make(value.Numerator(), value.Denominator());
    return {value.Numerator(), value.Denominator()};
}

} // namespace

rational rational::make(int128 numerator, int128 denominator)
{
    if (denominator == 0)
        GenCheck(ERR_DIVIDE_ZERO);
    const CTerms terms = reduce(Magnitude(numerator), Magnitude(denominator));
    // The terms were reduced without signs, so the sign is put back here: 6/-4 becomes -3/2.
    const bool isNegative = (numerator < 0) != (denominator < 0);
    return unreduced(static_cast<int32_t>(isNegative ? -terms.Numerator : terms.Numerator),
                     static_cast<int32_t>(terms.Denominator));
}

int32_t rational::Floor() const
{
    const auto [numerator, denominator] = SoundTerms(*this);
    // Division cuts toward zero, so a negative remainder means one too high: -7/2 gives -3, then
    // -4.
    return static_cast<int32_t>(numerator / denominator - (numerator % denominator < 0));
}

int32_t rational::Ceil() const
{
    const auto [numerator, denominator] = SoundTerms(*this);
    return static_cast<int32_t>(numerator / denominator + (numerator % denominator > 0));
}

int32_t rational::Round() const
{
    const auto [numerator, denominator] = SoundTerms(*this);
    // Halves go away from zero: 5/2 gives 12/4 = 3, and -5/2 gives -12/4 = -3. The terms are 64
    // bits wide, so doubling them cannot overflow.
    return static_cast<int32_t>((2 * numerator + (numerator < 0 ? -denominator : denominator)) / (2 * denominator));
}

int32_t rational::Truncate() const
{
    const auto [numerator, denominator] = SoundTerms(*this);
    return static_cast<int32_t>(numerator / denominator);
}

rational operator+(rational first, rational second)
{
    return rational::make(int128{first.m_numerator} * second.m_denominator
                              + int128{second.m_numerator} * first.m_denominator,
                          int128{first.m_denominator} * second.m_denominator);
}

rational operator-(rational first, rational second)
{
    return first + -second;
}

rational operator*(rational first, rational second)
{
    return rational::make(int128{first.m_numerator} * second.m_numerator,
                          int128{first.m_denominator} * second.m_denominator);
}

rational operator/(rational first, rational second)
{
    // Multiplies by the reciprocal, left unreduced so that make can deal with it: dividing 1/2 by
    // -3/4 gives 4/-6 and then -2/3, and dividing by 0 gives a denominator of 0, which raises.
    return first * rational::unreduced(second.m_denominator, second.m_numerator);
}

} // namespace KestObjects
