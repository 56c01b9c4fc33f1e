#pragma once

#include "G4LineEncoder.h"
#include "StripWriter.h"

// Codes RLEi lines in the one-dimensional fax code, each from a new byte and without an end mark.
class CWriteCCITT : public CStripEncoder {
public:
    explicit CWriteCCITT(CTiffImage& directory);

private:
    size_t FindLineEnd(std::span<const uint8_t> input) const override;
    uint8_t* EncodeLine(std::span<const uint8_t> line, uint8_t* output) override;
};

// Codes run-length lines by T.6.
class CWriteCCITT4 : public CStripEncoder {
public:
    explicit CWriteCCITT4(CTiffImage& directory);

private:
    size_t FindLineEnd(std::span<const uint8_t> input) const override;
    uint8_t* EncodeLine(std::span<const uint8_t> line, uint8_t* output) override;
    uint8_t* EndStrip(uint8_t* output) override { return m_encoder.EndStrip(output); }

    CG4LineEncoder m_encoder;
};
