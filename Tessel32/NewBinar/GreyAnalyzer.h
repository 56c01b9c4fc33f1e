#pragma once

#include "BandWindow.h"
#include "LineThresholder.h"
#include "Object.h"
#include "StripThreshold.h"

// How many lines at the top and at the bottom of a band take some of their thresholds from the band beside them.
constexpr int BlendedLines(int bandLines)
{
    return bandLines / 4;
}

// Finds the thresholds of a page band by band, and writes its run-length lines. It keeps what it has learnt of three
// bands, but none of their pixels. After each band that is added, the caller takes the tail of the oldest band and then
// the lines of the middle one, whose own tail is held back until the band below it has thresholds too.
class CGreyAnalyzer : public CObject {
public:
    static constexpr int WindowBands = 3;

    explicit CGreyAnalyzer(const BinarGeometry& geometry);

    // Moves the window down by one band. A band without lines marks the end of the page.
    void AddBand(const uint8_t* greyLines, int lineCount);

    bool HasTail() const { return m_oldest.LinesLeft() > 0; }

    // The most that the next of the two calls below writes; 0 when another band must be added first.
    int LinesToProduce() const;

    // These take the grey lines from the first that has not been written, and write as many as surely fit.
    CRLELines ProduceTail(const uint8_t* greyLines, std::span<CRun> output);
    CRLELines ProduceLines(const uint8_t* greyLines, std::span<CRun> output);

private:
    CBandWindow Window() { return {m_oldest, m_middle, m_newest}; }

    void AnalyseBand();
    void ProposeThresholds();
    void AgreeOnLabels();
    void DeriveMissingThresholdsFromLabels(LabelEvidence evidence);
    void LabelByThresholds(LabelPass pass);
    void SmoothThresholds();

    int BlendedLinesLeft() const;
    std::span<const uint8_t> BlendThresholds(const CHistoRow& band, const CHistoRow& neighbour);

    BinarGeometry m_geometry;
    bool m_fitsToSingleCluster;
    CHistoRow m_oldest;
    CHistoRow m_middle;
    CHistoRow m_newest;
    CBlockCounter m_counter;
    CLineThresholder m_thresholder;
    CArray<uint8_t> m_blendedRow;
};
