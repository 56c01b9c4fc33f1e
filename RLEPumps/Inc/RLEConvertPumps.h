#pragma once

// The pumps between run-length lines and rows of 1 bit a pixel, which follow each other without padding.

#include "Pump.h"
#include "RLELine.h"

class CRLEToBitmapPump : public CPump {
public:
    explicit CRLEToBitmapPump(int width, BitmapPolarity polarity = BitmapPolarity::BlackIsOne);

    ProcessResult Process() override;

private:
    CBitmapRowFormat m_format;
    int m_rowBytes;
};

class CBitmapToRLEPump : public CPump {
public:
    explicit CBitmapToRLEPump(int width, BitmapPolarity polarity = BitmapPolarity::BlackIsOne);

    ProcessResult Process() override;

private:
    CBitmapRowFormat m_format;
    int m_rowBytes;
};
