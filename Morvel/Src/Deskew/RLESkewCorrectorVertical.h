#pragma once

#include "Pump.h"
#include "RLELine.h"
#include "SkewGeometry.h"

// Cuts the page into vertical strips, one for each whole step of the drift, and moves each down by its own number of
// lines. It holds as many lines as there are strips.
class CRLESkewCorrectorVertical : public CPump {
public:
    void Start() override;
    ProcessResult Process() override;

protected:
    // The longest line is known.
    CRLESkewCorrectorVertical(CSkewGeometry geometry, int longestLine);

    const CSkewGeometry& Geometry() const { return m_geometry; }

private:
    // A strip takes nothing from a line that is white in it, so each line knows the next output line that takes black
    // from it. An output line compares those of all its strips' lines at once, and visits the strips that take black.
    struct CHeldLine {
        CArray<CRun> Runs; // after a run that ends at 0, and with the terminator
        // The first run that ends beyond the strip that takes the line next, or beyond its left edge for a negative
        // tangent.
        const CRun* Cursor = nullptr;
    };

    // Line n lies in slot n of the ring, or in slot -n for a negative tangent, so that the lines of an output line's
    // strips lie in the slots that follow the left strip's, round the ring.
    int SlotOf(int line) const;
    void HoldLine(std::span<const CRun> line);
    CRun* EmitLine(CRun* output);
    void FlagDueStrips(int firstSlot);
    template<bool IsRightward>
    CRun* TakeDueStrips(int firstSlot, CRun* output);
    void SetDue(int slot, int dueLine);

    CSkewGeometry m_geometry;
    int m_longestLine;
    bool m_isRightward;            // the strips take each line from the left, as a negative tangent drops them
    CArray<int> m_columnDrops;     // the drop of each column's strip
    CArray<CHeldLine> m_heldLines; // a ring
    CArray<int> m_dueLines;        // of each slot, twice: the output line that takes black from its line next
    CArray<uint8_t> m_dueStrips;   // of each strip of an output line: 1 where it takes black, in whole words
    int m_nextLine = 0;
};

// For a negative tangent: each strip lies one line lower than its left neighbour.
class CRLESkewCorrClockwise : public CRLESkewCorrectorVertical {
public:
    CRLESkewCorrClockwise(CSkewGeometry geometry, int longestLine);
};

// For a positive tangent: each strip lies one line lower than its right neighbour.
class CRLESkewCorrCounterclockwise : public CRLESkewCorrectorVertical {
public:
    CRLESkewCorrCounterclockwise(CSkewGeometry geometry, int longestLine);
};
