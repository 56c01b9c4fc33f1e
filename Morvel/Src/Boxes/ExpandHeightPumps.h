#pragma once

#include "LineCountingPump.h"

// Adds lines above and below a page of the given height. Any lines beyond that height follow the added ones.
class CAddLinesPump : public CLineCountingPump {
public:
    ProcessResult Process() override;

protected:
    CAddLinesPump(int above, int below, int height);
    CAddLinesPump(int above, int below, int height, int lineBytes, std::span<const uint8_t> fillPixel);

private:
    int64_t m_above;
    int64_t m_below;
    int64_t m_height;
    CArray<uint8_t> m_fillPixel;
};

// The added lines are white.
class CRLEExpandHeightPump : public CAddLinesPump {
public:
    CRLEExpandHeightPump(int above, int below, int height);
};

// The added lines are made of copies of the fill pixel.
class CExpandHeightPump : public CAddLinesPump {
public:
    CExpandHeightPump(int above, int below, int width, int height, std::span<const uint8_t> fillPixel);
};
