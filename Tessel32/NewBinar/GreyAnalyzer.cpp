// Binarization by local thresholds.
//
// Each block of a quarter inch square is summed up in a few histograms. Its flat areas show the levels of its paper and
// ink, and its edges show which threshold between them gives the sharpest outline with the least noise. A block that
// cannot tell by itself, such as blank paper or the inside of a black bar, goes by what the same levels mean in the
// blocks around it. The thresholds are then blended from block to block, so that no seam shows.
//
// A threshold is exact to 4 grey levels, and all arithmetic is in integers. The page is read once, with one band of
// look-ahead. A block has one threshold, so faint print right beside heavy print may be lost. Light print on a dark
// ground stays light, and a photograph becomes patches.

#include "GreyAnalyzer.h"

#include "Setup.h"

namespace {

int Median(int first, int second, int third)
{
    return std::clamp(second, std::min(first, third), std::max(first, third));
}

} // namespace

CGreyAnalyzer::CGreyAnalyzer(const BinarGeometry& geometry)
    : m_geometry(geometry)
    , m_fitsToSingleCluster(CSetupBool(u"Binarization", u"FitToSingleCluster").Get())
    , m_oldest(geometry)
    , m_middle(geometry)
    , m_newest(geometry)
    , m_counter(geometry.ColumnWidth(0))
    , m_thresholder(geometry)
    , m_blendedRow(geometry.Width)
{
}

void CGreyAnalyzer::AddBand(const uint8_t* greyLines, int lineCount)
{
    std::swap(m_oldest, m_middle);
    std::swap(m_middle, m_newest);
    m_newest.Load(greyLines, lineCount, m_counter);
    if (!m_middle.IsEmpty())
        AnalyseBand();
}

int CGreyAnalyzer::LinesToProduce() const
{
    if (HasTail())
        return m_oldest.LinesLeft();
    if (const int blendedLines = BlendedLinesLeft(); blendedLines > 0)
        return blendedLines;
    const int heldBackLines = m_newest.IsEmpty() ? 0 : BlendedLines(m_middle.LineCount());
    return m_middle.LinesLeft() - heldBackLines;
}

CRLELines CGreyAnalyzer::ProduceTail(const uint8_t* greyLines, std::span<CRun> output)
{
    const auto thresholds = BlendThresholds(m_oldest, m_middle);
    const CRLELines lines = m_thresholder.WriteLines(greyLines, LinesToProduce(), thresholds, output);
    m_oldest.MarkEmitted(lines.Count);
    return lines;
}

CRLELines CGreyAnalyzer::ProduceLines(const uint8_t* greyLines, std::span<CRun> output)
{
    const auto thresholds = BlendedLinesLeft() > 0 ? BlendThresholds(m_middle, m_oldest) : m_middle.ThresholdRow();
    const CRLELines lines = m_thresholder.WriteLines(greyLines, LinesToProduce(), thresholds, output);
    m_middle.MarkEmitted(lines.Count);
    return lines;
}

void CGreyAnalyzer::AnalyseBand()
{
    PropagateLabels(Window(), LabelPass::ByLevel);
    ProposeThresholds();
    AgreeOnLabels();
    DeriveMissingThresholdsFromLabels(LabelEvidence::Strict);
    PropagateLabels(Window(), LabelPass::Final);
    DeriveMissingThresholdsFromLabels(LabelEvidence::Loose);
    InferMissingThresholds(Window());
    LabelByThresholds(LabelPass::Final);
    SmoothThresholds();
    m_middle.BuildThresholdRow();
}

void CGreyAnalyzer::ProposeThresholds()
{
    for (CStripDesc& strip : m_middle.Strips()) {
        std::optional<int> proposal = ProposeThreshold(strip, m_geometry.BlockSide);
        if (!proposal)
            continue;
        if (m_fitsToSingleCluster)
            proposal = FitToSingleCluster(strip, *proposal);
        strip.Threshold = ThresholdFromProposal(strip, *proposal);
    }
}

void CGreyAnalyzer::AgreeOnLabels()
{
    LabelByThresholds(LabelPass::ByThreshold);
    PropagateLabels(Window(), LabelPass::ByThreshold);
    for (CStripDesc& strip : m_middle.Strips())
        strip.CombineLabels();
}

void CGreyAnalyzer::DeriveMissingThresholdsFromLabels(LabelEvidence evidence)
{
    for (CStripDesc& strip : m_middle.Strips()) {
        if (!strip.Threshold)
            strip.Threshold = ThresholdFromLabels(strip, evidence);
    }
    LabelByThresholds(LabelPass::Final);
}

void CGreyAnalyzer::LabelByThresholds(LabelPass pass)
{
    for (CStripDesc& strip : m_middle.Strips())
        strip.LabelByThreshold(pass);
}

void CGreyAnalyzer::SmoothThresholds()
{
    const std::span<CStripDesc> strips = m_middle.Strips();
    for (size_t i = 1; i + 1 < strips.size(); ++i)
        strips[i].Threshold = Median(*strips[i - 1].Threshold, *strips[i].Threshold, *strips[i + 1].Threshold);
}

// Of the top of the middle band.
int CGreyAnalyzer::BlendedLinesLeft() const
{
    return m_oldest.IsEmpty() ? 0 : std::max(BlendedLines(m_middle.LineCount()) - m_middle.LinesEmitted(), 0);
}

// Three parts of the band's own row and one of its neighbour's.
std::span<const uint8_t> CGreyAnalyzer::BlendThresholds(const CHistoRow& band, const CHistoRow& neighbour)
{
    std::ranges::transform(band.ThresholdRow(), neighbour.ThresholdRow(), m_blendedRow.begin(),
                           [](uint8_t own, uint8_t other) { return static_cast<uint8_t>((3 * own + other) / 4); });
    return m_blendedRow;
}
