#pragma once

#include "ScalePump.h"

// Reduces a page by factors of at most 1. Each new pixel is the average of the pixels that it covers.
class CStretchPump : public CScalePump {
public:
    CStretchPump(ImageColorType from, ImageColorType to, int width, rational xFactor, rational yFactor);

    static int StretchedWidth(int width, rational factor);
    static int StretchedHeight(int height, rational factor) { return StretchedWidth(height, factor); }

    void Start() override;
    ProcessResult Process() override;
    void End() override;

private:
    void StartBand();
    void AddLine(std::span<const uint8_t> line);
    bool WriteRow();
    int WriteBilevelRow(uint8_t* output) const;
    int WriteAveragedRow(uint8_t* output);

    CArray<int32_t> m_columnBounds; // the first input column of each output column, and the width
    CArray<double> m_columnWeights; // one over the number of input columns
    CArray<int32_t> m_sums;         // of each sample, over the lines of the band so far
    CArray<uint8_t> m_averages;
    int64_t m_row = 0;
    int64_t m_bandLines = 0; // the input lines that the current row covers
    int64_t m_summedLines = 0;
};
