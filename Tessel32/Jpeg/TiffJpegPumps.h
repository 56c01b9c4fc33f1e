#pragma once

// The JPEG coding of TIFF 6.0: the header of the stream stands apart, and the strips hold the coded data.

#include "JpegPumps.h"

class CTiffImage;

// Delivers exactly the given range of a page as JPEG lines, whatever its photometric interpretation says: a CReadJpeg
// makes any colour type of them.
class CTiffJpegReadPump : public CJpegReadPump {
public:
    CTiffJpegReadPump(const CTiffImage& directory, CLineRange lines);

protected:
    void OpenStream(CJpegDecompressor& decompressor) override;

private:
    const CTiffImage& m_directory;
};

// Takes JPEG lines, as a CWriteJpeg makes them, and writes them at the end of the file as one strip, followed by the
// directory. The height of the page must be known.
class CTiffJpegWritePump : public CJpegWritePump {
public:
    CTiffJpegWritePump(CTiffImage& directory, int quality);

    void Start() override;

protected:
    void FinishFile() override;

private:
    CTiffImage& m_directory;
    int64_t m_headerBegin = 0;
    int64_t m_stripBegin = 0;
};
