#pragma once

#include "StripDecoder.h"

// Delivers the rows of a page without compression.
class CReadUnpacked : public CStripDecoder {
public:
    CReadUnpacked(const CTiffImage& directory, CLineRange lines);

private:
    void StartStrip(const CTiffRange& strip) override;
    int DecodeLine(std::span<uint8_t> line) override;
    void SkipLine(std::span<uint8_t> scratch) override;
};
