// Enlargement by replication. With the factor f, input column x fills the output columns from ceil(x * f) up to
// ceil((x + 1) * f), and the lines likewise. Each line is widened once, and then written as often as it covers rows.

#include "ZoomPump.h"

#include <cmath>
#include <cstring>

namespace {

// What a pixel takes in a pipe, in eighths of a byte; for run-length lines that is an estimate.
int PixelEighths(ImageColorType type)
{
    constexpr int RunLengthEighths = 3;
    return type == ImageColorType::RLE ? RunLengthEighths : GetColorTypeBitsAndSamples(type).BitsPerPixel();
}

// How many times larger the output is than the input, rounded up.
int ExpansionRatio(ImageColorType from, ImageColorType to, rational xFactor, rational yFactor)
{
    const double ratio = xFactor.ToDouble() * yFactor.ToDouble() * PixelEighths(to) / PixelEighths(from);
    return static_cast<int>(std::min<double>(std::ceil(ratio), std::numeric_limits<int>::max()));
}

template<int PixelBytes>
void RepeatPixels(const uint8_t* pixels, std::span<const int32_t> columnStarts, uint8_t* __restrict output)
{
    for (size_t x = 0; x + 1 < columnStarts.size(); ++x, pixels += PixelBytes) {
        for (int column = columnStarts[x]; column < columnStarts[x + 1]; ++column, output += PixelBytes)
            std::memcpy(output, pixels, PixelBytes);
    }
}

} // namespace

CZoomPump::CZoomPump(ImageColorType from, ImageColorType to, int width, rational xFactor, rational yFactor)
    : CScalePump(from, to, width, xFactor, yFactor)
{
    Assert(xFactor >= 1 && yFactor >= 1);
    SetRatio(ExpansionRatio(from, to, xFactor, yFactor));
}

int CZoomPump::ZoomedWidth(int width, rational factor)
{
    Assert(factor >= 1);
    return ScaledSize(width, factor);
}

void CZoomPump::Start()
{
    m_columnStarts.SetSize(m_width + 1);
    for (int x = 0; x <= m_width; ++x)
        m_columnStarts[x] = ScaledSize(x, m_xFactor);
    m_row.SetSize(m_maxOutputLineBytes);
    m_linesRead = m_rowsWritten = m_lineEndRow = 0;
}

ProcessResult CZoomPump::Process()
{
    if (m_rowsWritten == m_lineEndRow && !ReadLine())
        return ProcessResult::NothingMore;

    const std::span<uint8_t> room = GetOutputBlock(0, m_rowBytes, m_rowBytes);
    if (room.empty())
        return ProcessResult::NothingMore;
    std::memcpy(room.data(), m_row.Data(), room.size());
    Commit(0, room.size());
    ++m_rowsWritten;
    return ProcessResult::CallAgain;
}

void CZoomPump::End()
{
    m_converted.FreeBuffer();
    m_row.FreeBuffer();
}

bool CZoomPump::ReadLine()
{
    const std::span<const uint8_t> line = PeekLine();
    if (line.empty())
        return false;

    m_rowBytes = m_channels.To() == ImageColorType::RLE ? BuildBilevelRow(line) : BuildSampledRow(line);
    Consume(0, line.size());
    ++m_linesRead;
    m_lineEndRow = CeilDiv(m_linesRead * m_yFactor.Numerator(), m_yFactor.Denominator());
    return true;
}

int CZoomPump::BuildBilevelRow(std::span<const uint8_t> line)
{
    CRun* const row = AsRuns(m_row.Data());
    RLELine narrowLine = row;
    if (m_channels.From() == ImageColorType::RLE) {
        narrowLine = AsRuns(line.data());
    } else {
        const std::span<const uint8_t> darkness = m_channels.ToWorking(line, m_width);
        WriteRuns(m_width, row, [darkness](int x) {
            return darkness[x] * CScaleChannels::BlackShareDivisor > CScaleChannels::BlackDarkness;
        });
    }
    return RLEBytes(row, RLERemapLines(narrowLine, row, m_columnStarts, 1));
}

int CZoomPump::BuildSampledRow(std::span<const uint8_t> line)
{
    m_converted.SetSize(GetRowBytes(m_channels.To(), m_width));
    m_channels.FromWorking(m_channels.ToWorking(line, m_width), m_converted.Data());
    const auto repeat = IsColorColorType(m_channels.To()) ? RepeatPixels<ColorPixelBytes> : RepeatPixels<1>;
    repeat(m_converted.Data(), m_columnStarts, m_row.Data());
    return m_maxOutputLineBytes;
}
