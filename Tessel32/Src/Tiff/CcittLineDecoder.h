#pragma once

#include "BitReader.h"
#include "ChangeLine.h"

// Decodes fax lines one after another. Whatever the data, a line is valid or the file is invalid.
//
// Both codings can carry empty runs, as some writers make them. A line keeps them, since the next one is coded against
// it with them, and leaves them out of its runs, where each joins its neighbours. Empty runs after a full line leave
// nothing, as fax files are commonly read: where an end-of-line code begins each line, they are read with the line,
// whatever their colours, since it has no pixel left for them; elsewhere they begin the next line.
class CCcittLineDecoder {
public:
    // Whether an end-of-line code begins each line, as in T.4.
    CCcittLineDecoder(CReadStrips& strips, int width, bool hasEndOfLineCodes);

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
    const CChangeLine& EndLine(CChangeLine::Position* end);

    CReadStrips& m_strips;
    int m_width;
    bool m_hasEndOfLineCodes;
    CBitReader m_bits;
    CChangeLine m_reference;
    CChangeLine m_coding;
};
