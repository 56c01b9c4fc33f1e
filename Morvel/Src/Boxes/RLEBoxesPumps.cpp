/*
 * Applies boxes to run-length lines by combining each line with one or two masks that are
 * run-length lines themselves. The base class walks through the lines and bounds the output, and a
 * subclass supplies the logical operation. The masks advance by one line with each TakeLine, so
 * Start has to set them back before a page, and the lines must come in order from the top.
 */
#include "RLEBoxesPumps.h"

namespace {

CArray<CRect> BoxesOfColor(std::span<const CRect> boxes, std::span<const COLORREF> colors, COLORREF color)
{
    Assert(colors.size() == boxes.size());
    CArray<CRect> chosen;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (colors[i] == color)
            chosen.Add(boxes[i]);
    }
    return chosen;
}

} // namespace

CRLEBoxesPump::CRLEBoxesPump(int width, std::span<const CRect> boxes)
    : CRLELinePump(width)
    , m_boxCount(std::ssize(boxes))
{
    Assert(!boxes.empty());
}

// TransformLine returns the end of what it wrote, which is where the next line begins. It must be
// called once for each line, blank ones too, or the masks fall out of step with the page.
CRun* CRLEBoxesPump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    for (int i = 0; i < lineCount; ++i, lines = RLENextLine(lines))
        output = TransformLine(lines, output);
    return output;
}

// A box adds one run to a line at most, even a box that cuts: its edge can split a run.
int64_t CRLEBoxesPump::MaxOutputBytes(int64_t inputBytes, int lineCount) const
{
    // Both bounds hold, so the smaller one is used. For 10 lines and 3 boxes the first allows 30
    // runs more than the input, while the second depends on the width alone.
    return std::min(inputBytes + lineCount * m_boxCount * RunBytes, int64_t{lineCount} * MaxRLELineBytes(Width()));
}

CRLECutBoxesPump::CRLECutBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes)
    : CRLEBoxesPump(layout.Width, boxes)
    , m_inside(boxes, layout.Width, CBoxMask::Side::Inside)
{
    Assert(AreBoxesBoundedBy(boxes, layout.Size()));
}

CRun* CRLECutBoxesPump::TransformLine(RLELine line, CRun* output)
{
    return RLELineAnd(line, m_inside.TakeLine(), output);
}

CRLEPaintBoxesPump::CRLEPaintBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes,
                                       std::span<const COLORREF> colors)
    : CRLEBoxesPump(layout.Width, boxes)
    , m_outsideWhite(BoxesOfColor(boxes, colors, WhiteColor), layout.Width, CBoxMask::Side::Outside)
    , m_insideBlack(BoxesOfColor(boxes, colors, BlackColor), layout.Width, CBoxMask::Side::Inside)
    , m_whitenedLine(MaxRLELineRuns(layout.Width))
{
    Assert(std::ranges::all_of(colors, [](COLORREF color) { return color == BlackColor || color == WhiteColor; }));
}

void CRLEPaintBoxesPump::Start()
{
    m_outsideWhite.Start();
    m_insideBlack.Start();
}

CRun* CRLEPaintBoxesPump::TransformLine(RLELine line, CRun* output)
{
    // The first mask clears the white boxes, and the second then sets the black ones. This order
    // is what lets black win. The result in between has a buffer with room for the longest line of
    // this width.
    RLELineAnd(line, m_outsideWhite.TakeLine(), m_whitenedLine.Data());
    return RLELineOr(m_whitenedLine.Data(), m_insideBlack.TakeLine(), output);
}

CRLEInvertBoxesPump::CRLEInvertBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes)
    : CRLEBoxesPump(layout.Width, boxes)
    , m_inside(boxes, layout.Width, CBoxMask::Side::Inside)
{
}

CRun* CRLEInvertBoxesPump::TransformLine(RLELine line, CRun* output)
{
    return RLELineXor(line, m_inside.TakeLine(), output);
}
