#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace KestObjects {

__extension__ using int128 = __int128;

// A fraction of 32-bit terms, in lowest terms and with a positive denominator.
//
// Every operation is exact in 128 bits before its result is reduced. A result whose reduced terms do not fit is no
// overflow: it becomes the nearest fraction whose terms do, so a product of long terms is rounded rather than refused.
// Only a magnitude above 2^31 - 1 raises ERR_RATIONAL_OVERFLOW. A zero denominator raises ERR_DIVIDE_ZERO.
class rational {
public:
    constexpr rational() = default;

    template<std::integral Integer>
    constexpr rational(Integer value)
        : rational(sizeof(Integer) <= sizeof(int32_t) && static_cast<int32_t>(value) == int64_t(value)
                       ? unreduced(static_cast<int32_t>(value), 1)
                       : make(value, 1))
    {
    }

    rational(int64_t numerator, int64_t denominator)
        : rational(make(numerator, denominator))
    {
    }

    static rational make(int128 numerator, int128 denominator);

    // The terms as they are given, unchecked: for constants, and for stored values that are checked later.
    static constexpr rational unreduced(int32_t numerator, int32_t denominator)
    {
        rational value;
        value.m_numerator = numerator;
        value.m_denominator = denominator;
        return value;
    }

    constexpr int32_t Numerator() const { return m_numerator; }
    constexpr int32_t Denominator() const { return m_denominator; }

    int32_t Floor() const;
    int32_t Ceil() const;
    int32_t Round() const; // a half goes away from zero
    int32_t Truncate() const;
    double ToDouble() const { return static_cast<double>(m_numerator) / m_denominator; }
    rational Abs() const { return m_numerator < 0 ? -*this : *this; }

    rational operator-() const { return make(-int128{m_numerator}, m_denominator); }
    rational& operator+=(rational other) { return *this = *this + other; }
    rational& operator-=(rational other) { return *this = *this - other; }
    rational& operator*=(rational other) { return *this = *this * other; }
    rational& operator/=(rational other) { return *this = *this / other; }

    friend rational operator+(rational first, rational second);
    friend rational operator-(rational first, rational second);
    friend rational operator*(rational first, rational second);
    friend rational operator/(rational first, rational second);

    friend constexpr std::strong_ordering operator<=>(rational first, rational second)
    {
        return int64_t{first.m_numerator} * second.m_denominator <=> int64_t{second.m_numerator} * first.m_denominator;
    }

    friend constexpr bool operator==(rational first, rational second) { return std::is_eq(first <=> second); }

private:
    int32_t m_numerator = 0;
    int32_t m_denominator = 1;
};

} // namespace KestObjects
