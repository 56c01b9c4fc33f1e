#pragma once

#include "RLELine.h"
#include "Resolution.h"

// Cuts a page into columns, counts the strokes of each line in each column, and sums up how much the counts of
// neighbouring columns differ when one column is moved up or down against the other. It keeps only as many lines as
// the largest of those shifts needs.
class CStrokeProfiles {
public:
    // The height may be UnknownHeight.
    CStrokeProfiles(int width, int height, const CResolution& resolution);

    int ColumnCount() const { return m_columnCount; }
    int ColumnWidth() const { return m_columnWidth; } // 0 for a page of less than three pixels
    int MaxShift() const { return m_maxShift; }

    void Clear();
    void AddLine(std::span<const CRun> runs);

    int64_t StrokeCount(int column) const { return m_strokeCounts[column]; }

    // The sum over all lines y of |strokes(column, y) - strokes(column + 1, y + shift)|.
    int64_t Difference(int column, int shift) const { return m_differences[RowStart(shift + m_maxShift) + column]; }

private:
    int RowStart(int row) const { return row * m_rowSize; }
    int32_t* Profile(int y) { return &m_profiles[RowStart(y % (m_maxShift + 1))]; }
    void CountStrokes(std::span<const CRun> runs, int32_t* profile) const;

    int m_columnCount;
    int m_columnWidth;
    int m_maxShift;
    int m_rowSize;
    int m_lineCount = 0;
    CArray<uint8_t> m_columnOfPixel;
    CArray<int32_t> m_profiles;     // a ring of rows, one for each of the last lines
    CArray<uint32_t> m_differences; // a row for each shift
    CArray<int64_t> m_strokeCounts;
};
