/*
 * Checks the arithmetic of rational, whose terms are 32-bit numbers: reduction, rounding,
 * approximation and errors. Most cases look at the numerator and denominator through Terms, since
 * comparing values would not show how they are stored.
 */
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t MaxTerm = std::numeric_limits<int32_t>::max();

std::pair<int32_t, int32_t> Terms(rational value)
{
    return {value.Numerator(), value.Denominator()};
}

TEST(Rational, IsReducedWithItsSignOnTheNumerator)
{
    EXPECT_EQ(Terms(rational(6, -4)), std::pair(-3, 2));
    EXPECT_EQ(Terms(rational(0, -7)), std::pair(0, 1));
    EXPECT_EQ(Terms(rational(1, 6) + rational(1, 3) - 1), std::pair(-1, 2));
    // The steps are 3/1 and then 3 / (-3/5) = -5; the products exceed 32 bits before they are
    // reduced.
    EXPECT_EQ(Terms(rational(MaxTerm, 2) * rational(6, MaxTerm) / rational(-3, 5)), std::pair(-5, 1));
    EXPECT_EQ(Terms(rational::make(int128{3} << 100, int128{7} << 101)), std::pair(3, 14));
}

TEST(Rational, RoundsEachWay)
{
    const auto roundings = [](rational value) {
        return std::array{value.Floor(), value.Ceil(), value.Round(), value.Truncate()};
    };
    EXPECT_EQ(roundings({5, 2}), (std::array{2, 3, 3, 2}));
    // Round takes a half away from zero, so -5/2 gives -3 where Truncate gives -2.
    EXPECT_EQ(roundings({-5, 2}), (std::array{-3, -2, -3, -2}));
    EXPECT_EQ(roundings({-7, 3}), (std::array{-3, -2, -2, -2}));
    EXPECT_EQ(roundings(-4), (std::array{-4, -4, -4, -4}));
}

// The expected terms are those of Python's Fraction.limit_denominator, of the reciprocal where the numerator is the
// longer term.
TEST(Rational, TermsThatDoNotFitGiveTheNearestFraction)
{
    EXPECT_EQ(Terms(rational(37, 2000) * (1 - rational(37 * 37, 2 * 2000 * 2000))), std::pair(39410961, 2130686830));
    // One third of the way from 0 to 1/MaxTerm is nearer to 0; two thirds, in the next line, is
    // nearer to 1/MaxTerm.
    EXPECT_EQ(Terms(rational(1, int64_t{3} * MaxTerm)), std::pair(0, 1));
    EXPECT_EQ(Terms(rational(2, int64_t{3} * MaxTerm)), std::pair(1, MaxTerm));
    // The value is MaxTerm - 1/3, and with so large a numerator the denominator can only be 1.
    EXPECT_EQ(Terms(rational(int64_t{MaxTerm} * 3 - 1, 3)), std::pair(MaxTerm, 1));
    EXPECT_EQ(Terms(rational(MaxTerm, 1000) * rational(7, 3)), std::pair(2074469203, 414));
}

TEST(Rational, OnlyAValueOutOfRangeOverflows)
{
    EXPECT_EQ(ErrorKeyOf([] { rational(MaxTerm) + 1; }), "ERR_RATIONAL_OVERFLOW");
    EXPECT_EQ(ErrorKeyOf([] { rational(std::numeric_limits<uint32_t>::max()); }), "ERR_RATIONAL_OVERFLOW");
    EXPECT_EQ(ErrorKeyOf([] { rational(1) / 0; }), "ERR_DIVIDE_ZERO");
    // An unreduced value may hold a denominator of zero; the error comes when it is rounded.
    EXPECT_EQ(ErrorKeyOf([] { rational::unreduced(3, 0).Ceil(); }), "ERR_DIVIDE_ZERO");
}

} // namespace
