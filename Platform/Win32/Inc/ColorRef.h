#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR.
using COLORREF = uint32_t;

inline constexpr COLORREF BlackColor = 0x000000;
inline constexpr COLORREF WhiteColor = 0xFFFFFF;

constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue)
{
    return COLORREF{red} | COLORREF{green} << 8 | COLORREF{blue} << 16;
}

constexpr uint8_t GetRValue(COLORREF color)
{
    return static_cast<uint8_t>(color);
}

constexpr uint8_t GetGValue(COLORREF color)
{
    return static_cast<uint8_t>(color >> 8);
}

constexpr uint8_t GetBValue(COLORREF color)
{
    return static_cast<uint8_t>(color >> 16);
}
