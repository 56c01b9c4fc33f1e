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
    struct CHeldLine {
        CArray<CRun> Runs;            // with the terminator
        const CRun* Cursor = nullptr; // where the last strip found its first run
    };

    void HoldLine(std::span<const CRun> line);
    CRun* EmitLine(CRun* output);

    CSkewGeometry m_geometry;
    int m_longestLine;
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
