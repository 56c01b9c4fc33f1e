#pragma once

#include "UnitConvertPump.h"

// Pads every line on both sides with copies of a pixel. The padding holds whole pixels.
class CExpandPump : public CUnitConvertPump {
public:
    CExpandPump(int leftBytes, int rightBytes, int lineBytes, std::span<const uint8_t> fillPixel);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_leftBytes;
    int m_rightBytes;
    int m_lineBytes;
    CArray<uint8_t> m_fillPixel;
};
