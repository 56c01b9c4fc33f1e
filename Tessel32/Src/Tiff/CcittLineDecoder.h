#pragma once

#include "BitReader.h"
#include "ChangeLine.h"

// Decodes fax lines one after another. Whatever the data, a line is valid or the file is invalid.
class CCcittLineDecoder {
public:
    CCcittLineDecoder(CReadStrips& strips, int width);

    // The line above the first is white.
    void StartStrip();

    // Runs from white. An empty one joins its neighbours.
    const CChangeLine& DecodeOneDimensional();

    // Modes, against the line decoded last. The changes must increase, so here an empty run makes the file invalid.
    const CChangeLine& DecodeTwoDimensional();

    // For what stands between the lines.
    CBitReader& Bits() { return m_bits; }

private:
    const CChangeLine& EndLine(CChangeLine::Position* end);

    CReadStrips& m_strips;
    int m_width;
    CBitReader m_bits;
    CChangeLine m_reference;
    CChangeLine m_coding;
};
