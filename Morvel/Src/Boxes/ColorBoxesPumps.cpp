/*
 * Changes the pixels of byte-per-sample lines inside or outside a set of boxes, in place where the
 * pipe allows it. The base class moves whole lines from input to output and hands each to
 * ChangeLine, which the three pumps override to whiten, paint or negate. Their masks and walkers
 * hold the current line as state, so ChangeLine must run exactly once per line, from the top down,
 * after Start.
 */
#include "ColorBoxesPumps.h"

#include "ColorFormulas.h"

#include <cstring>

namespace {

void Complement(std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(~byte);
}

} // namespace

CColorBoxesPump::CColorBoxesPump(const CPageLayout& layout)
    : m_width(layout.Width)
    , m_pixelBytes(GetColorTypeBitsAndSamples(layout.ColorType).SamplesPerPixel)
{
    Assert(layout.ColorType == ImageColorType::Gray8 || IsColorColorType(layout.ColorType));
    Assert(layout.Width >= 1 && layout.Width <= MaxRLESize && layout.Height >= 1);
    // Process works in whole lines, so it needs room for one on either side before it can advance.
    SetInput(0, {.Minimum = int64_t{m_width} * m_pixelBytes});
    SetOutput(0, {.Minimum = int64_t{m_width} * m_pixelBytes});
}

ProcessResult CColorBoxesPump::Process()
{
    const int lineBytes = m_width * m_pixelBytes;
    const auto [input, output] = GetInPlaceBlock(lineBytes);
    if (input.empty())
        return ProcessResult::NothingMore;

    // The lines are changed where they are to be delivered, so they are copied first unless input
    // and output share the memory.
    if (output != input.data())
        std::memmove(output, input.data(), input.size());
    for (size_t offset = 0; offset < input.size(); offset += lineBytes)
        ChangeLine(output + offset);
    Consume(0, input.size());
    Commit(0, input.size());
    return ProcessResult::CallAgain;
}

CColorCutBoxesPump::CColorCutBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes)
    : CColorBoxesPump(layout)
    , m_outside(boxes, layout.Width, CBoxMask::Side::Outside)
    , m_white(GetWhitePixel(layout.ColorType))
{
    // The mask counts columns and lines from the page's corner, so the boxes must already be
    // relative to the cropped page.
    Assert(AreBoxesBoundedBy(boxes, layout.Size()));
}

void CColorCutBoxesPump::ChangeLine(uint8_t* line)
{
    for (const CRun run : RLELineRuns(m_outside.TakeLine()))
        FillWithPixel({line + run.Start * PixelBytes(), line + run.End * PixelBytes()}, m_white);
}

CColorPaintBoxesPump::CColorPaintBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes,
                                           std::span<const COLORREF> colors)
    : CColorBoxesPump(layout)
    , m_walker(boxes)
    , m_colors(colors)
    , m_isCovered(layout.Width)
{
    Assert(colors.size() == boxes.size());
    // A grey line has one byte for each pixel, which can hold a colour only if that is a grey.
    Assert(PixelBytes() == ColorPixelBytes || std::ranges::all_of(colors, IsGray));
}

void CColorPaintBoxesPump::Start()
{
    m_walker.Start();
    m_intervals.DeleteAll();
}

void CColorPaintBoxesPump::ChangeLine(uint8_t* line)
{
    if (m_walker.HasChanged()) {
        FindVisibleBoxes();
        m_intervals.DeleteAll();
        // The winning box is first in the list and so goes in last, over the others. With a winner
        // over columns 4 to 10 and another box over 0 to 6, the second keeps only 0 to 4.
        for (int i = m_visible.Size() - 1; i >= 0; --i)
            m_intervals.InsertRange(m_visible[i].Start, m_visible[i].End, m_visible[i].Value);
    }
    for (const CInterval& interval : m_intervals)
        PaintInterval(line, PixelBytes(), interval);
    m_walker.NextLine();
}

// Inserting an interval costs more the more there are, so the boxes that others hide are left out beforehand.
void CColorPaintBoxesPump::FindVisibleBoxes()
{
    m_visible.DeleteAll();
    std::ranges::fill(m_isCovered, false);
    const std::span<const int> boxes = m_walker.Active();
    // Goes from the winner backwards, so that a box is tested against all those painted over it.
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        const CRun run = GetBoxRun(m_walker.Rect(*box), Width());
        uint8_t* const pixels = m_isCovered.Data() + run.Start;
        // One uncovered pixel is enough to keep a box, with its whole run. A box hidden by several
        // others together is dropped, and so is an empty run, in which nothing can be found.
        if (std::memchr(pixels, false, run.Length()) != nullptr) {
            std::fill_n(pixels, run.Length(), true);
            m_visible.Add({run.Start, run.End, m_colors[*box]});
        }
    }
}

CColorInvertBoxesPump::CColorInvertBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes)
    : CColorBoxesPump(layout)
    , m_inside(boxes, layout.Width, CBoxMask::Side::Inside)
    , m_isYCC(layout.ColorType == ImageColorType::YCC)
{
    Assert(!boxes.empty());
}

void CColorInvertBoxesPump::ChangeLine(uint8_t* line)
{
    // The mask joins overlapping boxes into one run, so no pixel is negated twice, which would
    // bring back its old value.
    for (const CRun run : RLELineRuns(m_inside.TakeLine())) {
        const std::span pixels(line + run.Start * PixelBytes(), line + run.End * PixelBytes());
        if (!m_isYCC) {
            Complement(pixels);
            continue;
        }
        // YCC is negated by whole pixels, since complementing each byte would turn the neutral
        // chroma 128 into 127.
        for (size_t pixel = 0; pixel < pixels.size(); pixel += ColorPixelBytes)
            NegateYCC(&pixels[pixel], &pixels[pixel]);
    }
}
