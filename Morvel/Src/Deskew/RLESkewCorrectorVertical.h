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
    // from it, and the strips of other output lines pass it by.
    struct CHeldLine {
        CArray<CRun> Runs;            // with the terminator
        const CRun* Cursor = nullptr; // near the runs of the strip that takes the line next
        int Due = NoLine;             // the output line of that strip
    };
    static constexpr int NoLine = -1;

    void HoldLine(std::span<const CRun> line);
    CRun* EmitLine(CRun* output);
    // Makes the line due where the strip of the column takes it, and never for a column off the page.
    void SetDue(CHeldLine& held, int line, int column) const;

    CSkewGeometry m_geometry;
    int m_longestLine;
    bool m_isRightward;            // the strips take each line from the left, as a negative tangent drops them
    CArray<int> m_columnDrops;     // the drop of each column's strip
    CArray<CHeldLine> m_heldLines; // a ring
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
