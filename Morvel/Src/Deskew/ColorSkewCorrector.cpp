// The tangent is taken as one shift in every "step" pixels, its reciprocal cut to a whole number. The page so turns too
// far by up to the tangent's square: 0.02 degrees at a skew of 1 degree, 0.3 at 4. Nothing is interpolated. Between two
// shifts the pixels of a source row stay side by side in one output line, so a row is copied in spans.
//
// A row reaches a band of output lines, which sinks from row to row. Only that band is held: a line above it is
// complete.

#include "ColorSkewCorrector.h"

#include <cstring>

namespace {

// Longer than any page.
constexpr int StepWithoutSkew = MaxImageSize + 1;

constexpr uint8_t WhiteGray = 0;
constexpr uint8_t WhiteColorSample = 255;

constexpr int MinRatio = 2;

int64_t Area(const CRect& rect)
{
    return int64_t{rect.Width()} * rect.Height();
}

// Where the page lies before the shears.
CRect PlacePage(CSize size, rational tangent)
{
    const rational sine = GetSkewSine(tangent);
    const auto timesSine = [&](int64_t length) {
        return static_cast<int>(length * sine.Numerator() / sine.Denominator());
    };
    CRect place = CRect::OfSize(size);
    place.Offset(timesSine(size.cy), timesSine(size.cx));
    return place;
}

CColorShears GetPageShears(const CPageLayout& page, rational tangent)
{
    return {tangent, GetColorSkewCorrectedSize(tangent, page.Size())};
}

int GetSamplesPerPixel(const CPageLayout& page)
{
    Assert((page.ColorType == ImageColorType::Gray8 || IsColorColorType(page.ColorType)) && page.IsHeightKnown());
    return GetColorTypeBitsAndSamples(page.ColorType).SamplesPerPixel;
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
    const int samplesPerPixel = GetSamplesPerPixel(layout);
    const CRect source = PlacePage(layout.Size(), tangent);
    const CSize size = GetColorSkewCorrectedSize(tangent, layout.Size());
    layout.Width = size.cx;
    layout.Height = size.cy;
    return std::make_unique<CColorSkewCorrector>(tangent, samplesPerPixel, size, source);
}

CRect GetColorSkewSourceBlock(const CPageLayout& page, rational tangent, const CRect& window)
{
    const CRect place = PlacePage(page.Size(), tangent);
    CRect bounds = GetPageShears(page, tangent).GetSourceBounds(window);
    bounds.Offset(-place.left, -place.top);
    return IntersectRect(bounds, CRect::OfSize(page.Size()));
}

std::unique_ptr<CPump> CreateColorSkewWindowCorrector(const CPageLayout& page, rational tangent, const CRect& window)
{
    const CColorShears shears = GetPageShears(page, tangent);
    const CRect source = IntersectRect(shears.GetSourceBounds(window), PlacePage(page.Size(), tangent));
    return std::make_unique<CColorSkewCorrector>(shears, GetSamplesPerPixel(page), window, source);
}

CColorShears::CColorShears(rational tangent, CSize outputSize)
{
    tangent = NormalizeSkewTangent(tangent);
    m_direction = (tangent > 0) - (tangent < 0);
    m_step = m_direction == 0 ? StepWithoutSkew : tangent.Denominator() / std::abs(tangent.Numerator());
    m_baseShift = (m_direction > 0 ? outputSize.cy : outputSize.cx) / m_step;
}

CPoint CColorShears::Map(CPoint source) const
{
    if (m_direction > 0) {
        const int x = source.x - m_baseShift + source.y / m_step;
        return {x, source.y - x / m_step};
    }
    if (m_direction < 0) {
        const int y = source.y - m_baseShift;
        const int drop = source.x / m_step;
        return {source.x - (y - drop) / m_step, y + drop};
    }
    return source;
}

CRect CColorShears::GetSourceBounds(const CRect& window) const
{
    if (m_direction > 0) {
        const int top = window.top + window.left / m_step;
        const int bottom = window.bottom + window.right / m_step;
        return {window.left + m_baseShift - bottom / m_step, top, window.right + m_baseShift - top / m_step, bottom};
    }
    if (m_direction < 0) {
        // A pixel may also fill the column to its right.
        const int right = window.right + window.bottom / m_step;
        const int left = window.left - 1 + (window.top - 2 * (right / m_step)) / m_step;
        return {left, window.top + m_baseShift - right / m_step, right, window.bottom + m_baseShift - left / m_step};
    }
    return window;
}

CColorSkewCorrector::CColorSkewCorrector(rational tangent, int samplesPerPixel, CSize outputSize, const CRect& source)
    : CColorSkewCorrector(CColorShears(tangent, outputSize), samplesPerPixel, CRect::OfSize(outputSize), source)
{
}

CColorSkewCorrector::CColorSkewCorrector(const CColorShears& shears, int samplesPerPixel, const CRect& window,
                                         const CRect& source)
    : m_shears(shears)
    , m_samplesPerPixel(samplesPerPixel)
    , m_white(samplesPerPixel == 1 ? WhiteGray : WhiteColorSample)
    , m_window(window)
    , m_source(source)
{
    Assert(samplesPerPixel == 1 || samplesPerPixel == ColorPixelBytes);
    for (const CRect& rect : {window, source})
        Assert(rect.left >= 0 && rect.top >= 0 && !rect.IsEmpty());

    SetInput(0, {source.Width() * samplesPerPixel});
    SetOutput(0, {window.Width() * samplesPerPixel});
    if (Area(window) > Area(source))
        SetRatio(static_cast<int>(std::clamp<int64_t>(Area(window) / Area(source), MinRatio, INT32_MAX)));
}

void CColorSkewCorrector::Start()
{
    // A row has one span more than it has whole steps, and may begin within a step.
    const int bandLines = m_source.Width() / m_shears.Step() + 2;
    m_openLines.DeleteAll();
    m_openLines.SetSize(std::min(bandLines, m_window.Height()));
    m_nextRow = m_source.top;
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
    if (m_nextRow == m_source.bottom)
        return m_window.bottom;
    const int highestLine =
        std::min(m_shears.Map({m_source.left, m_nextRow}).y, m_shears.Map({m_source.right - 1, m_nextRow}).y);
    return std::clamp(highestLine, m_window.top, m_window.bottom);
}

bool CColorSkewCorrector::EmitCompleteLine()
{
    const int lineBytes = m_window.Width() * m_samplesPerPixel;
    const auto output = GetOutputBlock(0, lineBytes, lineBytes);
    if (output.empty())
        return false;

    CArray<uint8_t>& line = m_openLines[m_nextOutputLine++ % m_openLines.Size()];
    if (line.IsEmpty())
        std::memset(output.data(), m_white, lineBytes);
    else
        std::memcpy(output.data(), line.Data(), lineBytes);
    line.DeleteAll();
    Commit(0, lineBytes);
    return true;
}

bool CColorSkewCorrector::ReadRow()
{
    const int rowBytes = m_source.Width() * m_samplesPerPixel;
    const auto input = GetInputBlock(0, rowBytes);
    if (input.empty())
        return false;

    // Rows beyond the source rectangle are dropped.
    if (m_nextRow < m_source.bottom) {
        SpreadRow(input.data());
        ++m_nextRow;
    }
    Consume(0, rowBytes);
    return true;
}

void CColorSkewCorrector::SpreadRow(const uint8_t* row)
{
    for (int x = m_source.left; x < m_source.right;) {
        const CPoint target = m_shears.Map({x, m_nextRow});

        // The shift changes with the output column for a positive tangent, and with the source column otherwise.
        const int column = m_shears.Direction() > 0 ? target.x : x;
        const int toNextShift = column < 0 ? -column : m_shears.Step() - column % m_shears.Step();
        const int count = std::min(toNextShift, m_source.right - x);
        CopyPixels(row, count, target);
        row += count * m_samplesPerPixel;
        x += count;

        // With a negative tangent the next span may begin one column further right; the last pixel fills that gap.
        if (m_shears.Direction() < 0 && count == toNextShift && target.x + count > 0)
            CopyPixels(row - m_samplesPerPixel, 1, {target.x + count, target.y});
    }
}

// Leaves out what falls outside the window.
void CColorSkewCorrector::CopyPixels(const uint8_t* pixels, int count, CPoint target)
{
    const int left = std::max(target.x, m_window.left);
    const int right = std::min(target.x + count, m_window.right);
    if (left < right && target.y >= m_window.top && target.y < m_window.bottom) {
        std::memcpy(OpenLine(target.y) + (left - m_window.left) * m_samplesPerPixel,
                    pixels + (left - target.x) * m_samplesPerPixel, (right - left) * m_samplesPerPixel);
    }
}

uint8_t* CColorSkewCorrector::OpenLine(int y)
{
    Assert(y >= m_nextOutputLine && y - m_nextOutputLine < m_openLines.Size());
    CArray<uint8_t>& line = m_openLines[y % m_openLines.Size()];
    if (line.IsEmpty()) {
        line.SetSize(m_window.Width() * m_samplesPerPixel);
        std::memset(line.Data(), m_white, line.Size());
    }
    return line.Data();
}
