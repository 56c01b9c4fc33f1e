#pragma once

// The pumps that change the depth of grey pixels. In a packed row the pixels follow each other from the most
// significant bit down, across the bytes, and the last byte is filled with zeros.

#include "UnitConvertPump.h"

// Packs the low 1 to 8 bits of each byte of a row.
class CPackGray : public CUnitConvertPump {
public:
    CPackGray(int width, int bitsPerPixel);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_width;
    int m_bitsPerPixel;
};

// Gives each pixel of a packed row a byte, without scaling it. Of a deeper pixel it keeps the top 8 bits; pixels of 16
// bits are little-endian.
class CUnpackGray : public CUnitConvertPump {
public:
    CUnpackGray(int width, int bitsPerPixel);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_width;
    int m_bitsPerPixel;
};

// Stretches bytes that hold values of 1 to 8 bits to the range 0 to 255.
class CIncreaseGreyPump : public CUnitConvertPump {
public:
    explicit CIncreaseGreyPump(int bitsPerPixel);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_bitsPerPixel;
    std::array<uint8_t, UINT8_MAX + 1> m_levels;
};

// Reduces each byte to the value of its top 1 to 8 bits.
class CDecreaseGreyPump : public CUnitConvertPump {
public:
    explicit CDecreaseGreyPump(int bitsPerPixel);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_shift;
};

// Makes each byte the high byte of a little-endian word.
class CByteToWordPump : public CUnitConvertPump {
public:
    CByteToWordPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

// Keeps the high byte of each little-endian word.
class CWordToBytePump : public CUnitConvertPump {
public:
    CWordToBytePump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};
