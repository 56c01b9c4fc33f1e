#pragma once

#include "Pump.h"

// Mirrors lines of 1 or 3 bytes a pixel from left to right.
class CColorFlipHorizontalPump : public CPump {
public:
    CColorFlipHorizontalPump(int width, int pixelBytes);

    ProcessResult Process() override;

private:
    int m_pixelBytes;
    int m_lineBytes;
    CArray<uint8_t> m_line;
};

// Writes the pixels of a line from the last to the first. The output does not overlap the line.
void MirrorLine(std::span<const uint8_t> line, int pixelBytes, uint8_t* output);
