#pragma once

// PackBits codes each row on its own. A signed control byte n from 0 up is followed by n + 1 bytes as they are; one
// from -1 down is followed by a byte that stands for 1 - n of its kind; -128 means nothing.

#include "StripDecoder.h"
#include "StripWriter.h"

class CReadPackBits : public CStripDecoder {
public:
    CReadPackBits(const CTiffImage& directory, CLineRange lines);

private:
    int DecodeLine(std::span<uint8_t> line) override;
};

class CWritePackBits : public CStripEncoder {
public:
    explicit CWritePackBits(CTiffImage& directory);

private:
    size_t FindLineEnd(std::span<const uint8_t> input) const override;
    uint8_t* EncodeLine(std::span<const uint8_t> line, uint8_t* output) override;
};
