#pragma once

#include "CcittWriter.h"
#include "ChangeLine.h"

// Codes run-length lines by T.6, each against the one before it. The output must have GetCcittLineRoom, and the
// operations return the end of the whole bytes that they wrote.
class CG4LineEncoder {
public:
    explicit CG4LineEncoder(int width);

    // The runs must be those of a valid line.
    uint8_t* EncodeLine(std::span<const CRun> runs, uint8_t* output);

    // Writes the end-of-block code and a last byte. The next line is coded against a white one.
    uint8_t* EndStrip(uint8_t* output);

private:
    int m_width;
    CCcittWriter::CPendingBits m_pending;
    CChangeLine m_reference;
    CChangeLine m_coding;
};
