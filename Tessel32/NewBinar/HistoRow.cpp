/*
 * Sums up a band of grey lines block by block, and later spreads one threshold per strip over the
 * pixels of a line. Load overwrites what the row held for an earlier band, so rows can be reused
 * as the window moves. Between the two steps the analyser must give each strip a threshold, since
 * BuildThresholdRow asserts that there is one.
 */
#include "HistoRow.h"

namespace {

// Fills the pixels between two knots, both included, along a straight line.
void DrawRamp(std::span<uint8_t> row, CPoint from, CPoint to)
{
    // This also covers two knots on one pixel, where the slope below would divide by zero: a strip
    // 3 pixels wide has both its knots on its middle pixel.
    if (from.y == to.y) {
        std::fill(row.begin() + from.x, row.begin() + to.x + 1, static_cast<uint8_t>(to.y));
        return;
    }
    for (int x = from.x; x <= to.x; ++x)
        row[x] = static_cast<uint8_t>(from.y + (x - from.x) * (to.y - from.y) / (to.x - from.x));
}

int GreyThreshold(const CStripDesc& strip)
{
    Assert(strip.Threshold.has_value());
    return *strip.Threshold * GreyLevelsPerBin;
}

} // namespace

CHistoRow::CHistoRow(const BinarGeometry& geometry)
    : m_geometry(geometry)
    , m_strips(geometry.BlockColumns)
    , m_thresholdRow(geometry.Width)
{
}

void CHistoRow::Load(const uint8_t* greyLines, int lineCount, CBlockCounter& counter)
{
    m_lineCount = lineCount;
    m_linesEmitted = 0;
    // The strips of the earlier band stay in place here, so neighbours are to be looked up with
    // FindStrip, which checks for an empty band.
    if (IsEmpty())
        return;

    for (int column = 0; column < m_strips.Size(); ++column) {
        CStripDesc& strip = m_strips[column];
        strip.Histograms = counter.Count({.Pixels = greyLines + column * m_geometry.BlockWidth,
                                          .Stride = m_geometry.PaddedWidth,
                                          .Width = m_geometry.ColumnWidth(column),
                                          .Height = lineCount});
        strip.Histograms.Smooth();
        strip.Clusters = FindClusters(strip.Histograms.FlatPairs, m_geometry.BlockArea);
        strip.BoundaryRanges = FindBoundaryRanges(strip.Histograms, m_geometry.BlockSide);
        // A threshold left from the earlier band would keep a missing one from being derived.
        strip.Threshold.reset();
        strip.LabelByLevel();
    }
}

const CStripDesc* CHistoRow::FindStrip(int column) const
{
    return !IsEmpty() && column >= 0 && column < m_strips.Size() ? &m_strips[column] : nullptr;
}

// A strip keeps its own threshold but for the third beside each neighbour, where it changes evenly into the other's.
void CHistoRow::BuildThresholdRow()
{
    CPoint knot{0, GreyThreshold(m_strips.First())};
    const auto drawTo = [&](int x, int threshold) {
        const CPoint next{x, threshold};
        DrawRamp(m_thresholdRow, std::exchange(knot, next), next);
    };

    // With strips of 60 pixels, the first is flat up to pixel 39, and the ramp into the second
    // runs from there to pixel 80.
    for (int column = 0; column < m_strips.Size(); ++column) {
        const int threshold = GreyThreshold(m_strips[column]);
        const int left = column * m_geometry.BlockWidth;
        const int width = m_geometry.ColumnWidth(column);
        const int third = width / 3;
        if (third > 0)
            drawTo(left + third, threshold);
        drawTo(column == m_strips.Size() - 1 ? left + width - 1 : left + width - 1 - third, threshold);
    }
}
