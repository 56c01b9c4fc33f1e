#pragma once

#include "Pump.h"

// Joins run-length images of one height side by side, the one on input 0 leftmost.
class CGlueImagesPump : public CPump {
public:
    // One width for each input, of which there are two at least.
    CGlueImagesPump(std::span<const int> widths, int height);

    ProcessResult Process() override;

private:
    CArray<int> m_widths;
    int m_maxOutputLineBytes = 0;
};
