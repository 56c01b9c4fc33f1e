#pragma once

// The pumps that convert colour pixels one by one.

#include "Bitmaps.h"
#include "UnitConvertPump.h"

// The kernels of the next four pumps, for whole pixels. Unless the pixels grow, the output may begin at or below the
// input.
void ConvertRGBToYCC(std::span<const uint8_t> input, uint8_t* output);
void ConvertYCCToRGB(std::span<const uint8_t> input, uint8_t* output);
void ConvertYCCToGray(std::span<const uint8_t> input, uint8_t* output);
void ConvertGrayToYCC(std::span<const uint8_t> input, uint8_t* output);

class CRGBToYCCPump : public CUnitConvertPump {
public:
    CRGBToYCCPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

class CYCCToRGBPump : public CUnitConvertPump {
public:
    CYCCToRGBPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

class CYCCToGrayPump : public CUnitConvertPump {
public:
    CYCCToGrayPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

class CGrayToYCCPump : public CUnitConvertPump {
public:
    CGrayToYCCPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

// Replaces each byte by that entry of a palette.
class CColorMapToRGBPump : public CUnitConvertPump {
public:
    // Indexes beyond a short palette are black.
    explicit CColorMapToRGBPump(std::span<const RGBQUAD> palette);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    CPalette m_palette{};
};

constexpr bool AreMasksDisjoint(const CColorMasks& masks)
{
    const auto [red, green, blue] = masks;
    return ((red & green) | (red & blue) | (green & blue)) == 0;
}

// Takes the channels from the bit fields of little-endian pixels of 16 or 32 bits. Only the lowest run of bits of a
// mask counts, and its top bit becomes the top bit of the channel.
class CFromMaskToRGBPump : public CUnitConvertPump {
public:
    CFromMaskToRGBPump(int bitsPerPixel, const CColorMasks& masks);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_bitsPerPixel;
    CColorMasks m_masks;
};

// Makes little-endian words with the fields of RGB555Masks.
class CRGBToMask16Pump : public CUnitConvertPump {
public:
    CRGBToMask16Pump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

// The negative of YCC pixels.
class CInverseBrightnessPump : public CUnitConvertPump {
public:
    CInverseBrightnessPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

// The negative of RGB pixels.
class CInverseColorPump : public CUnitConvertPump {
public:
    CInverseColorPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

// Exchanges red and blue: RGB becomes the order of a bitmap, and back.
class CReverseRGBPump : public CUnitConvertPump {
public:
    CReverseRGBPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};
