#pragma once

#include "Pump.h"

// The base of the pumps that turn each unit of their input, a pixel or a row, into one unit of output. Unless the units
// grow, that is done in place. Units move in blocks whose bytes keep the alignment of both sections, which a producer's
// granularity may set apart from the unit, so the pipe keeps room for as many as MaxAlignment units on each side.
class CUnitConvertPump : public CPump {
public:
    ProcessResult Process() final;

protected:
    CUnitConvertPump(int inputUnitBytes, int outputUnitBytes);

    // The input is whole units. In place, the output begins at or below it.
    virtual void Convert(std::span<const uint8_t> input, uint8_t* output) const = 0;

private:
    int m_inputUnitBytes;
    int m_outputUnitBytes;
};
