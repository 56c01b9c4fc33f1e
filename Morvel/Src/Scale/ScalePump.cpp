/*
 * Holds the setup and the line reading that the scaling pumps share. The constructor derives the
 * output width and sizes both ports for the longest possible line. PeekLine shows one whole input
 * line, and the derived pump consumes it when done.
 */
#include "ScalePump.h"

namespace {

int MaxLineBytes(ImageColorType type, int width)
{
    if (type == ImageColorType::RLE) {
        Assert(width <= MaxRLESize);
        return MaxRLELineBytes(width);
    }
    Assert(width <= std::numeric_limits<int>::max() / ColorPixelBytes);
    return GetRowBytes(type, width);
}

// Run-length data moves in whole runs, so that none is split between two blocks.
int Granularity(ImageColorType type)
{
    return type == ImageColorType::RLE ? RunBytes : 1;
}

} // namespace

CScalePump::CScalePump(ImageColorType from, ImageColorType to, int width, rational xFactor, rational yFactor)
    : m_channels(from, to)
    , m_width(width)
    , m_xFactor(xFactor)
    , m_yFactor(yFactor)
    , m_outputWidth(ScaledSize(width, xFactor))
    , m_maxOutputLineBytes(MaxLineBytes(to, m_outputWidth))
{
    Assert(width >= 1 && width <= MaxRLESize);
    Assert(xFactor != 1 || yFactor != 1);
    SetInput(0, {MaxLineBytes(from, width), Granularity(from)});
    SetOutput(0, {m_maxOutputLineBytes, Granularity(to)});
}

int CScalePump::ScaledSize(int size, rational factor)
{
    // A width of 5 at factor 1/2 gives 3. The product is formed in 64 bits, and a result beyond
    // int raises an error.
    Assert(factor > 0);
    const int64_t scaled = CeilDiv(int64_t{size} * factor.Numerator(), factor.Denominator());
    if (!std::in_range<int>(scaled))
        GenCheck(ERR_RATIONAL_OVERFLOW);
    return static_cast<int>(scaled);
}

std::span<const uint8_t> CScalePump::PeekLine()
{
    if (m_channels.From() != ImageColorType::RLE) {
        const int lineBytes = GetRowBytes(m_channels.From(), m_width);
        const std::span<const uint8_t> block = GetInputBlock(0, lineBytes);
        return block.empty() ? block : block.first(lineBytes);
    }
    const std::span<const uint8_t> block = GetInputBlock(0);
    const std::span<const CRun> runs = AsRuns(block);
    // Null means that the terminator of the line has not arrived yet.
    const CRun* const end = RLESkipLines(runs, 1);
    return block.first(end == nullptr ? 0 : RLEBytes(runs.data(), end));
}
