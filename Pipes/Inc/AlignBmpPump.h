#pragma once

#include "Pump.h"

// Pads every row with zeros to a multiple of the row alignment.
class CAlignBmpPump : public CPump {
public:
    CAlignBmpPump(int rowBytes, int rowAlignment);

    void Start() override;
    ProcessResult Process() override;

private:
    int m_rowBytes;
    int m_padBytes;
    int m_position = 0; // within the row
};
