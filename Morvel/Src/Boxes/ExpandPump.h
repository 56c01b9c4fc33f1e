#pragma once

#include "UnitConvertPump.h"

// Pads every line on both sides with a byte.
class CExpandPump : public CUnitConvertPump {
public:
    CExpandPump(int leftBytes, int rightBytes, int lineBytes, uint8_t fill);

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;

    int m_leftBytes;
    int m_rightBytes;
    int m_lineBytes;
    uint8_t m_fill;
};
