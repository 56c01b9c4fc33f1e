#pragma once

#include "BitReader.h"
#include "ChangeLine.h"

// Decodes fax lines one after another. Whatever the data, a line is valid or the file is invalid.
//
// Both codings can carry empty runs, as some writers make them. A line keeps them, since the next one is coded against
// it with them, and leaves them out of its runs, where each joins its neighbours. A line ends where its pixels do, so
// that empty runs after it begin the next line, unless its reader passes over them.
class CCcittLineDecoder {
public:
    CCcittLineDecoder(CReadStrips& strips, int width);

    // The line above the first is white.
    void StartStrip();

    // Runs from white. Of these, an empty white run and the empty black one after it are dropped, even for the next
    // line.
    const CChangeLine& DecodeOneDimensional();

    // Modes, against the line decoded last. A change may repeat the one before it, but never lie before it, nor before
    // the position that a pass has moved to.
    const CChangeLine& DecodeTwoDimensional();

    // For what stands between the lines.
    CBitReader& Bits() { return m_bits; }

private:
    const CChangeLine& EndLine(CChangeLine::Position* end, bool hasEmptyRuns);

    CReadStrips& m_strips;
    int m_width;
    CBitReader m_bits;
    CChangeLine m_reference;
    CChangeLine m_coding;
};
