#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

// The divisor, or the unit, is positive in all of these.

template<std::signed_integral T, std::signed_integral Divisor>
constexpr std::common_type_t<T, Divisor> FloorDiv(T value, Divisor divisor)
{
    return value / divisor - (value % divisor < 0);
}

template<std::signed_integral T, std::signed_integral Divisor>
constexpr std::common_type_t<T, Divisor> CeilDiv(T value, Divisor divisor)
{
    return value / divisor + (value % divisor > 0);
}

template<std::signed_integral T, std::signed_integral Unit>
constexpr std::common_type_t<T, Unit> RoundDown(T value, Unit unit)
{
    return FloorDiv(value, unit) * unit;
}

template<std::signed_integral T, std::signed_integral Unit>
constexpr std::common_type_t<T, Unit> RoundUp(T value, Unit unit)
{
    return CeilDiv(value, unit) * unit;
}

// The bytes of a row of pixels that is packed without padding.
constexpr int PackedRowBytes(int width, int bitsPerPixel)
{
    return static_cast<int>(CeilDiv(int64_t{width} * bitsPerPixel, 8));
}
