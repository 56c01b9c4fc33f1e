#pragma once

// RLEi lines, the form of the one-dimensional fax code: 16-bit lengths of white and black runs in turn, beginning with
// white and ended by the terminator.

#include "Pump.h"

inline constexpr uint16_t RLEiTerminator = 0xFFFF;
inline constexpr int RLEiLengthBytes = sizeof(uint16_t);

// Of the longest line whose only empty runs are its first and its last.
constexpr int MaxRLEiLineBytes(int width)
{
    return (width + 3) * RLEiLengthBytes;
}

// The lines that it makes are valid whatever the lengths: an empty run joins its neighbours, and what lies beyond the
// width is cut off. A line that ends white must reach the width.
class CRLEiToRLE : public CPump {
public:
    explicit CRLEiToRLE(int width);

    ProcessResult Process() override;

private:
    int m_width;
};

// The lengths of each line add up to the width, and only the first can be 0.
class CRLEToRLEi : public CPump {
public:
    explicit CRLEToRLEi(int width);

    ProcessResult Process() override;

private:
    int m_width;
};
