#pragma once

#include "Pump.h"

// Of every period of its input, keeps the bytes from keptBegin up to keptEnd.
class CGuillotinePump : public CPump {
public:
    CGuillotinePump(int keptBegin, int keptEnd, int period);

    void Start() override;
    ProcessResult Process() override;

private:
    int m_keptBegin;
    int m_keptEnd;
    int m_period;
    int m_position = 0; // within the period
};
