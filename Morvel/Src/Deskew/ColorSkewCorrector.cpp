// The shears of the run-length corrector, applied to pixels: a column strip drops by whole lines, and then a line moves
// right by whole pixels, each rounded to the nearest step of the drift. So a straightened grey or colour page lies on
// the straightened black-and-white page of the same size, pixel for pixel, and is turned by the tangent itself.
// Nothing is interpolated, and no pixel is lost or made. Within a strip the pixels of a source row stay side by side in
// one output line, so a row is copied in spans.
//
// A row reaches a band of output lines, as many as its strips drop by different amounts, and the band sinks from row to
// row. Only that band is held: a line above it is complete.

#include "ColorSkewCorrector.h"

#include "ColorFormulas.h"

#include <cstring>

namespace {

constexpr int MinRatio = 2;

int64_t Area(const CRect& rect)
{
    return int64_t{rect.Width()} * rect.Height();
}

bool IsStraightenedType(ImageColorType type)
{
    return type == ImageColorType::Gray8 || IsColorColorType(type);
}

int GetPixelBytes(ImageColorType type)
{
    Assert(IsStraightenedType(type));
    return GetColorTypeBitsAndSamples(type).SamplesPerPixel;
}

void AssertPage(const CPageLayout& page)
{
    Assert(IsStraightenedType(page.ColorType) && page.IsHeightKnown() && page.Width >= 1 && page.Height >= 1);
}

} // namespace

CSize GetColorSkewCorrectedSize(rational tangent, CSize size)
{
    tangent = NormalizeSkewTangent(tangent);
    const int height = size.cy + GetSkewShift(tangent, size.cx);
    return {size.cx + GetSkewShift(tangent, height), height};
}

std::unique_ptr<CPump> CreateColorSkewCorrector(CPageLayout& layout, rational tangent)
{
    AssertPage(layout);
    CColorShears shears(tangent, layout.Size());
    const CRect block = CRect::OfSize(layout.Size());
    const CRect window = CRect::OfSize(shears.OutputSize());
    layout.Width = window.Width();
    layout.Height = window.Height();
    return std::make_unique<CColorSkewCorrector>(std::move(shears), layout.ColorType, window, block);
}

CRect GetColorSkewSourceBlock(const CPageLayout& page, rational tangent, const CRect& window)
{
    AssertPage(page);
    return CColorShears(tangent, page.Size()).GetSourceBounds(window);
}

std::unique_ptr<CPump> CreateColorSkewWindowCorrector(const CPageLayout& page, rational tangent, const CRect& window)
{
    AssertPage(page);
    CColorShears shears(tangent, page.Size());
    const CRect block = shears.GetSourceBounds(window);
    return std::make_unique<CColorSkewCorrector>(std::move(shears), page.ColorType, window, block);
}

CColorShears::CColorShears(rational tangent, CSize pageSize)
    : m_pageSize(pageSize)
{
    Assert(pageSize.cx >= 1 && pageSize.cy >= 1);
    tangent = NormalizeSkewTangent(tangent);
    m_strips = GetSkewStrips(tangent, pageSize.cx);
    m_outputSize = GetColorSkewCorrectedSize(tangent, pageSize);
    m_lineShifts.SetSize(m_outputSize.cy);
    for (int line = 0; line < m_outputSize.cy; ++line)
        m_lineShifts[line] = GetSkewLineShift(tangent, line, m_outputSize.cy);
}

std::span<const CSkewStrip> CColorShears::StripsWithin(int left, int right) const
{
    const std::span<const CSkewStrip> strips = m_strips;
    const auto first = std::ranges::upper_bound(strips, left, {}, &CSkewStrip::Right);
    const auto end = std::ranges::lower_bound(first, strips.end(), right, {}, &CSkewStrip::Left);
    return {first, end};
}

CPoint CColorShears::Map(CPoint pixel) const
{
    const int y = pixel.y + StripOf(pixel.x).Drop;
    return {pixel.x + LineShift(y), y};
}

// Each shear is monotonic, so the ends of the window's rows and of the columns that they come from bound the rest.
CRect CColorShears::GetSourceBounds(const CRect& window) const
{
    const CRect lines = IntersectRect(window, CRect::OfSize(m_outputSize));
    if (lines.IsEmpty())
        return {};
    const auto [leastShift, mostShift] = std::minmax({LineShift(lines.top), LineShift(lines.bottom - 1)});
    const int left = std::max(lines.left - mostShift, 0);
    const int right = std::min(lines.right - leastShift, m_pageSize.cx);
    if (left >= right)
        return {};
    const auto [leastDrop, mostDrop] = std::minmax({StripOf(left).Drop, StripOf(right - 1).Drop});
    return IntersectRect({left, lines.top - mostDrop, right, lines.bottom - leastDrop}, CRect::OfSize(m_pageSize));
}

CColorSkewCorrector::CColorSkewCorrector(CColorShears shears, ImageColorType type, const CRect& window,
                                         const CRect& block)
    : m_shears(std::move(shears))
    , m_pixelBytes(GetPixelBytes(type))
    , m_white(GetWhitePixel(type))
    , m_window(window)
    , m_block(block)
{
    Assert(!window.IsEmpty() && CRect::OfSize(m_shears.OutputSize()).Contains(window));
    Assert(!block.IsEmpty() && CRect::OfSize(m_shears.PageSize()).Contains(block));

    SetInput(0, {block.Width() * m_pixelBytes});
    SetOutput(0, {window.Width() * m_pixelBytes});
    if (Area(window) > Area(block))
        SetRatio(static_cast<int>(std::clamp<int64_t>(Area(window) / Area(block), MinRatio, INT32_MAX)));
}

void CColorSkewCorrector::Start()
{
    const std::span<const CSkewStrip> strips = m_shears.StripsWithin(m_block.left, m_block.right);
    const auto [leastDrop, mostDrop] = std::minmax({strips.front().Drop, strips.back().Drop});
    m_openLines.DeleteAll();
    m_openLines.SetSize(std::min(mostDrop - leastDrop + 1, m_window.Height()));
    m_nextRow = m_block.top;
    m_nextOutputLine = m_window.top;
}

ProcessResult CColorSkewCorrector::Process()
{
    const bool hasMoved = m_nextOutputLine < FirstOpenLine() ? EmitCompleteLine() : ReadRow();
    return hasMoved ? ProcessResult::CallAgain : ProcessResult::NothingMore;
}

// The highest output line that the rows still to come can reach.
int CColorSkewCorrector::FirstOpenLine() const
{
    if (m_nextRow == m_block.bottom)
        return m_window.bottom;
    const int highestLine =
        std::min(m_shears.Map({m_block.left, m_nextRow}).y, m_shears.Map({m_block.right - 1, m_nextRow}).y);
    return std::clamp(highestLine, m_window.top, m_window.bottom);
}

bool CColorSkewCorrector::EmitCompleteLine()
{
    const int lineBytes = m_window.Width() * m_pixelBytes;
    const auto output = GetOutputBlock(0, lineBytes, lineBytes);
    if (output.empty())
        return false;

    CArray<uint8_t>& line = m_openLines[m_nextOutputLine++ % m_openLines.Size()];
    if (line.IsEmpty())
        FillWithPixel(output.first(lineBytes), m_white);
    else
        std::memcpy(output.data(), line.Data(), lineBytes);
    line.DeleteAll();
    Commit(0, lineBytes);
    return true;
}

bool CColorSkewCorrector::ReadRow()
{
    const int rowBytes = m_block.Width() * m_pixelBytes;
    const auto input = GetInputBlock(0, rowBytes);
    if (input.empty())
        return false;

    // Rows beyond the block are dropped.
    if (m_nextRow < m_block.bottom) {
        SpreadRow(input.data());
        ++m_nextRow;
    }
    Consume(0, rowBytes);
    return true;
}

void CColorSkewCorrector::SpreadRow(const uint8_t* row)
{
    for (const CSkewStrip& strip : m_shears.StripsWithin(m_block.left, m_block.right)) {
        const int left = std::max(strip.Left, m_block.left);
        const int right = std::min(strip.Right, m_block.right);
        const int y = m_nextRow + strip.Drop;
        if (y >= m_window.top && y < m_window.bottom)
            CopyPixels(row + (left - m_block.left) * m_pixelBytes, right - left, {left + m_shears.LineShift(y), y});
    }
}

// Leaves out what falls outside the window, whose lines the target is in.
void CColorSkewCorrector::CopyPixels(const uint8_t* pixels, int count, CPoint target)
{
    const int left = std::max(target.x, m_window.left);
    const int right = std::min(target.x + count, m_window.right);
    if (left < right) {
        std::memcpy(OpenLine(target.y) + (left - m_window.left) * m_pixelBytes,
                    pixels + (left - target.x) * m_pixelBytes, (right - left) * m_pixelBytes);
    }
}

uint8_t* CColorSkewCorrector::OpenLine(int y)
{
    Assert(y >= m_nextOutputLine && y - m_nextOutputLine < m_openLines.Size());
    CArray<uint8_t>& line = m_openLines[y % m_openLines.Size()];
    if (line.IsEmpty()) {
        line.SetSize(m_window.Width() * m_pixelBytes);
        FillWithPixel(line, m_white);
    }
    return line.Data();
}
