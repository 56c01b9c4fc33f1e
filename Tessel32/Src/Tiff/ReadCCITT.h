#pragma once

#include "CcittLineDecoder.h"
#include "StripDecoder.h"

// Delivers the RLEi lines of a page in the one-dimensional fax code, whose rows begin on bytes and have no end marks.
class CReadCCITT : public CStripDecoder {
public:
    CReadCCITT(const CTiffImage& directory, CLineRange lines);

private:
    void StartStrip(const CTiffRange& strip) override;
    int DecodeLine(std::span<uint8_t> line) override;

    CCcittLineDecoder m_decoder;
};

// Delivers the run-length lines of a page in T.4 or T.6. It does not read what follows the last line of a strip.
class CReadCCITT4 : public CStripDecoder {
public:
    CReadCCITT4(const CTiffImage& directory, CLineRange lines);

private:
    void StartStrip(const CTiffRange& strip) override;
    int DecodeLine(std::span<uint8_t> line) override;

    const CChangeLine& DecodeT4Line();

    CCcittLineDecoder m_decoder;
    bool m_isFirstInStrip = false;
};
