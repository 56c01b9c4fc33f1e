#pragma once

// The conversions of one pixel between RGB and YCC. They approximate those of JPEG in small integers, and are not
// exact inverses: white comes back as (255, 252, 255). Stored pages rely on their rounding.

#include <algorithm>
#include <cstdint>

struct CRGBPixel {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;

    constexpr bool operator==(const CRGBPixel&) const = default;
};

struct CYCCPixel {
    uint8_t Y; // 0 is black
    int8_t Cb;
    int8_t Cr;

    constexpr bool operator==(const CYCCPixel&) const = default;
};

constexpr uint8_t Luminance(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint8_t>(static_cast<uint16_t>(77 * red + 150 * green + 29 * blue) >> 8);
}

// Grey is darkness, the complement of the luminance.
constexpr uint8_t LuminanceToGray(uint8_t luminance)
{
    return static_cast<uint8_t>(~luminance);
}

constexpr uint8_t GrayToLuminance(uint8_t gray)
{
    return static_cast<uint8_t>(~gray);
}

constexpr CYCCPixel RGBToYCC(uint8_t red, uint8_t green, uint8_t blue)
{
    // Terms that are known to have 16 bits fill a vector twice as densely.
    const auto chroma = [](int scaledDifference, int shift) {
        const auto value = static_cast<int16_t>(static_cast<int16_t>(scaledDifference) >> shift);
        return static_cast<int8_t>(std::min<int16_t>(std::max<int16_t>(value, INT8_MIN), INT8_MAX));
    };
    const uint8_t y = Luminance(red, green, blue);
    return {y, chroma(9 * (blue - y), 4), chroma(23 * (red - y), 5)};
}

constexpr CRGBPixel YCCToRGB(uint8_t y, int8_t cb, int8_t cr)
{
    const auto clamped = [](int16_t value) {
        return static_cast<uint8_t>(std::min<int16_t>(std::max<int16_t>(value, 0), UINT8_MAX));
    };
    const auto red = static_cast<int16_t>(y + ((358 * cr) >> 8));
    const auto blue = static_cast<int16_t>(y + ((454 * cb) >> 8));
    const auto green = static_cast<int16_t>((6912 * y - 2079 * red - 783 * blue) >> 12);
    return {clamped(red), clamped(green), clamped(blue)};
}
