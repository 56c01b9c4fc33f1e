#pragma once

#include "Pump.h"

// Pads every line on both sides with a byte.
class CExpandPump : public CPump {
public:
    CExpandPump(int leftBytes, int rightBytes, int lineBytes, uint8_t fill);

    ProcessResult Process() override;

private:
    int m_leftBytes;
    int m_rightBytes;
    int m_lineBytes;
    int m_outputLineBytes = 0;
    uint8_t m_fill;
};
