// The shears of the skew geometry, applied to pixels: a column strip drops by whole lines, and then a line moves right
// by whole pixels. The run-length corrector takes the same shears, so at one tangent a straightened grey or colour page
// lies on the straightened black-and-white page of the same size, pixel for pixel. Unlike that corrector, this one
// never turns by less than it is asked to. Nothing is interpolated, and no pixel is lost or made. Within a strip the
// pixels of a source row stay side by side in one output line, so a row is copied in spans.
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

CSize GetColorSkewCorrectedSize(SkewTangent tangent, CSize size)
{
    return CSkewGeometry(tangent, size).CorrectedSize();
}

std::unique_ptr<CPump> CreateColorSkewCorrector(CPageLayout& layout, SkewTangent tangent)
{
    AssertPage(layout);
    CSkewGeometry geometry(tangent, layout.Size());
    const CRect block = CRect::OfSize(layout.Size());
    const CRect window = CRect::OfSize(geometry.CorrectedSize());
    layout.Width = window.Width();
    layout.Height = window.Height();
    return std::make_unique<CColorSkewCorrector>(std::move(geometry), layout.ColorType, window, block);
}

CRect GetColorSkewSourceBlock(const CPageLayout& page, SkewTangent tangent, const CRect& window)
{
    AssertPage(page);
    return CSkewGeometry(tangent, page.Size()).GetSourceBounds(window);
}

std::unique_ptr<CPump> CreateColorSkewWindowCorrector(const CPageLayout& page, SkewTangent tangent, const CRect& window)
{
    AssertPage(page);
    CSkewGeometry geometry(tangent, page.Size());
    const CRect block = geometry.GetSourceBounds(window);
    return std::make_unique<CColorSkewCorrector>(std::move(geometry), page.ColorType, window, block);
}

CColorSkewCorrector::CColorSkewCorrector(CSkewGeometry geometry, ImageColorType type, const CRect& window,
                                         const CRect& block)
    : m_geometry(std::move(geometry))
    , m_pixelBytes(GetPixelBytes(type))
    , m_white(GetWhitePixel(type))
    , m_window(window)
    , m_block(block)
{
    Assert(!window.IsEmpty() && CRect::OfSize(m_geometry.CorrectedSize()).Contains(window));
    Assert(!block.IsEmpty() && CRect::OfSize(m_geometry.PageSize()).Contains(block));

    m_lineShifts.SetSize(window.Height());
    for (int line = window.top; line < window.bottom; ++line)
        m_lineShifts[line - window.top] = static_cast<int>(m_geometry.LineShift(line));

    SetInput(0, {block.Width() * m_pixelBytes});
    SetOutput(0, {window.Width() * m_pixelBytes});
    if (Area(window) > Area(block))
        SetRatio(static_cast<int>(std::clamp<int64_t>(Area(window) / Area(block), MinRatio, INT32_MAX)));
}

void CColorSkewCorrector::Start()
{
    const std::span<const CSkewStrip> strips = m_geometry.StripsWithin(m_block.left, m_block.right);
    const auto [leastDrop, mostDrop] = std::minmax({strips.front().Drop, strips.back().Drop});
    m_leastDrop = leastDrop;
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
    return std::clamp(m_nextRow + m_leastDrop, m_window.top, m_window.bottom);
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
    for (const CSkewStrip& strip : m_geometry.StripsWithin(m_block.left, m_block.right)) {
        const int left = std::max(strip.Left, m_block.left);
        const int right = std::min(strip.Right, m_block.right);
        const int y = m_nextRow + strip.Drop;
        if (y >= m_window.top && y < m_window.bottom)
            CopyPixels(row + (left - m_block.left) * m_pixelBytes, right - left,
                       {left + m_lineShifts[y - m_window.top], y});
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
