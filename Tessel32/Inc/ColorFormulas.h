#pragma once

// The conversions of one pixel between RGB and YCC. They approximate those of JPEG in small integers. The way back
// inverts the luminance exactly: its green weights are those of the luminance solved for green, so that a grey, which
// has no chroma, comes back with three equal channels. Stored pages rely on the rounding of the way there, which cuts
// at each shift. The way back rounds to the nearest, as a JPEG decoder does, so that what is shown is no darker than
// what is stored.

#include "ColorRef.h"
#include "PageLayout.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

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

// The terms below are cut to 16 bits wherever they fit, so that the compiler fills its vectors twice as densely.

template<class Byte>
constexpr Byte ClampToByte(int16_t value)
{
    constexpr int16_t Min = std::numeric_limits<Byte>::min();
    constexpr int16_t Max = std::numeric_limits<Byte>::max();
    value = value < Min ? Min : value;
    value = value > Max ? Max : value;
    return static_cast<Byte>(value);
}

constexpr CYCCPixel RGBToYCC(uint8_t red, uint8_t green, uint8_t blue)
{
    const uint8_t y = Luminance(red, green, blue);
    const auto scaledCb = static_cast<int16_t>(9 * (blue - y));
    const auto scaledCr = static_cast<int16_t>(23 * (red - y));
    return {y, ClampToByte<int8_t>(scaledCb >> 4), ClampToByte<int8_t>(scaledCr >> 5)};
}

// Y, Cb and Cr take the places of red, green and blue.
constexpr COLORREF RGBToYCCColor(COLORREF color)
{
    const CYCCPixel pixel = RGBToYCC(GetRValue(color), GetGValue(color), GetBValue(color));
    return RGB(pixel.Y, static_cast<uint8_t>(pixel.Cb), static_cast<uint8_t>(pixel.Cr));
}

// Half of each divisor is added before its shift. A grey still comes back exact, since without chroma the half alone
// never makes a whole.
constexpr CRGBPixel YCCToRGB(uint8_t y, int8_t cb, int8_t cr)
{
    const auto red = static_cast<int16_t>(y + (static_cast<int16_t>(179 * cr + 64) >> 7));
    const auto blue = static_cast<int16_t>(y + (static_cast<int16_t>(227 * cb + 64) >> 7));
    // (256 y - 77 red - 29 blue) / 150, in 12 bits: the weights sum to 4096.
    const auto green = static_cast<int16_t>((6991 * y - 2103 * red - 792 * blue + 2048) >> 12);
    return {ClampToByte<uint8_t>(red), ClampToByte<uint8_t>(green), ClampToByte<uint8_t>(blue)};
}

// White, as the lines of each type hold it: no darkness in grey, and in YCC what RGB white becomes, full luminance
// without chroma.
inline constexpr std::array<uint8_t, 1> GrayWhitePixel{0};
inline constexpr std::array<uint8_t, ColorPixelBytes> RGBWhitePixel{UINT8_MAX, UINT8_MAX, UINT8_MAX};
inline constexpr CYCCPixel YCCWhite = RGBToYCC(UINT8_MAX, UINT8_MAX, UINT8_MAX);
inline constexpr std::array<uint8_t, ColorPixelBytes> YCCWhitePixel{YCCWhite.Y, static_cast<uint8_t>(YCCWhite.Cb),
                                                                    static_cast<uint8_t>(YCCWhite.Cr)};

// The bytes of a white pixel of the type Gray8, RGB or YCC.
constexpr std::span<const uint8_t> GetWhitePixel(ImageColorType type)
{
    Assert(type == ImageColorType::Gray8 || IsColorColorType(type));
    if (type == ImageColorType::Gray8)
        return GrayWhitePixel;
    return type == ImageColorType::RGB ? std::span<const uint8_t>(RGBWhitePixel) : YCCWhitePixel;
}

// The negative of a YCC pixel: the luminance complemented and the chroma negated, so that white becomes black and a
// grey stays without chroma.
constexpr void NegateYCC(const uint8_t* ycc, uint8_t* negative)
{
    negative[0] = static_cast<uint8_t>(~ycc[0]);
    negative[1] = static_cast<uint8_t>(-ycc[1]);
    negative[2] = static_cast<uint8_t>(-ycc[2]);
}

// Repeats the pixel over the bytes, which hold a whole number of pixels.
inline void FillWithPixel(std::span<uint8_t> bytes, std::span<const uint8_t> pixel)
{
    Assert(!pixel.empty() && bytes.size() % pixel.size() == 0);
    if (bytes.empty())
        return;
    std::memcpy(bytes.data(), pixel.data(), pixel.size());
    for (size_t filled = pixel.size(); filled < bytes.size(); filled *= 2)
        std::memcpy(bytes.data() + filled, bytes.data(), std::min(filled, bytes.size() - filled));
}
