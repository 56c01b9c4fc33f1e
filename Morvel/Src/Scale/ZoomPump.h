#pragma once

#include "ScalePump.h"

// Enlarges a page by factors of at least 1. Each pixel fills the block of new pixels that it covers.
class CZoomPump : public CScalePump {
public:
    CZoomPump(ImageColorType from, ImageColorType to, int width, rational xFactor, rational yFactor);

    static int ZoomedWidth(int width, rational factor);
    static int ZoomedHeight(int height, rational factor) { return ZoomedWidth(height, factor); }

    void Start() override;
    ProcessResult Process() override;
    void End() override;

private:
    bool ReadLine();
    int BuildBilevelRow(std::span<const uint8_t> line);
    int BuildSampledRow(std::span<const uint8_t> line);

    CArray<int32_t> m_columnStarts; // the first output column of each input column, and the output width
    CArray<uint8_t> m_converted;    // the input line in the output's type
    CArray<uint8_t> m_row;
    int m_rowBytes = 0;
    int64_t m_linesRead = 0;
    int64_t m_rowsWritten = 0;
    int64_t m_lineEndRow = 0; // where the rows of the last line read end
};
