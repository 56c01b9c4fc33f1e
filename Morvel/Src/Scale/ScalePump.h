#pragma once

#include "Pump.h"
#include "RLELine.h"
#include "ScaleChannels.h"

// What stretch and zoom have in common. They read and write lines of the types RLE, Gray8, RGB and YCC, and need not
// know the height. At least one of the two factors is not 1.
class CScalePump : public CPump {
public:
    int GetOutputWidth() const { return m_outputWidth; }

protected:
    CScalePump(ImageColorType from, ImageColorType to, int width, rational xFactor, rational yFactor);

    // Rounded up.
    static int ScaledSize(int size, rational factor);

    // The next input line, still to be consumed; empty until all of it has arrived.
    std::span<const uint8_t> PeekLine();

    // Writes the runs of the columns that are black, and returns the end of the line.
    template<class IsBlack>
    static CRun* WriteRuns(int width, CRun* output, IsBlack isBlack)
    {
        for (int x = 0; x < width; ++x) {
            const int start = x;
            while (x < width && isBlack(x))
                ++x;
            if (x > start)
                *output++ = MakeRun(start, x);
        }
        *output++ = RLETerminator;
        return output;
    }

    CScaleChannels m_channels;
    const int m_width;
    const rational m_xFactor;
    const rational m_yFactor;
    const int m_outputWidth;
    const int m_maxOutputLineBytes;
};
