#pragma once

#include "BinarGeometry.h"
#include "StripDesc.h"

// One band in the analyser's window. It is empty above the first band of the page and below the last.
class CHistoRow {
public:
    explicit CHistoRow(const BinarGeometry& geometry);

    // Makes this a new band, whose strips have their histograms, clusters, boundary ranges and first labels.
    void Load(const uint8_t* greyLines, int lineCount, CBlockCounter& counter);

    bool IsEmpty() const { return m_lineCount == 0; }
    int LineCount() const { return m_lineCount; }
    int LinesEmitted() const { return m_linesEmitted; }
    int LinesLeft() const { return m_lineCount - m_linesEmitted; }
    void MarkEmitted(int lineCount) { m_linesEmitted += lineCount; }

    std::span<CStripDesc> Strips() { return m_strips; }

    // Null in an empty band and outside the page.
    const CStripDesc* FindStrip(int column) const;

    // Spreads the thresholds, which all strips must have by now, over the pixels of a line.
    void BuildThresholdRow();

    // The darkness from which a pixel is black, for each pixel of a line.
    std::span<const uint8_t> ThresholdRow() const { return m_thresholdRow; }

private:
    BinarGeometry m_geometry;
    CArray<CStripDesc> m_strips;
    CArray<uint8_t> m_thresholdRow;
    int m_lineCount = 0;
    int m_linesEmitted = 0;
};
