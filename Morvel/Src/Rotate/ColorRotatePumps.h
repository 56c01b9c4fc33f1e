#pragma once

#include "ImageFile.h"

// A source that delivers a page of the type Gray8, RGB or YCC turned. It reads the page itself, in bands as large as
// memory allows and once for each band. The page must outlive it.
class CColorRotatePump : public CPump {
public:
    static constexpr int MaxBandBytes = 256 << 20;

    // A band holds one output line at least.
    CColorRotatePump(const CImageFile& page, ImageRotation rotation, int maxBandBytes = MaxBandBytes);

    void Start() override;
    ProcessResult Process() override;
    void End() override { m_band.FreeBuffer(); }

private:
    void ReadNextBand();
    void ReadBand(CLineRange rows, int firstColumn, int columnCount);
    void TurnLines(int lineCount, uint8_t* output) const;

    const CImageFile& m_page;
    ImageRotation m_rotation;
    int m_maxBandBytes;
    int m_pixelBytes;
    int m_outputLineBytes;
    int m_outputHeight;

    CArray<uint8_t> m_band; // the page's pixels for the output lines from m_bandBegin up to m_bandEnd
    int m_bandBegin = 0;
    int m_bandEnd = 0;
    int m_line = 0; // the next output line
};

// Clockwise.
class CColorRotateRightPump : public CColorRotatePump {
public:
    explicit CColorRotateRightPump(const CImageFile& page);
};

class CColorRotateLeftPump : public CColorRotatePump {
public:
    explicit CColorRotateLeftPump(const CImageFile& page);
};

// Half a turn.
class CColorRotateDownPump : public CColorRotatePump {
public:
    explicit CColorRotateDownPump(const CImageFile& page);
};
