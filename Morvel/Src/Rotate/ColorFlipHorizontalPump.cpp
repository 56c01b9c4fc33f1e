#include "ColorFlipHorizontalPump.h"

#include "PageLayout.h"
#include "Vectorized.h"

#include <cstring>

CColorFlipHorizontalPump::CColorFlipHorizontalPump(int width, int pixelBytes)
    : m_pixelBytes(pixelBytes)
    , m_lineBytes(width * pixelBytes)
{
    Assert(width >= 1 && (pixelBytes == 1 || pixelBytes == ColorPixelBytes));
    SetInput(0, {.Minimum = m_lineBytes});
    SetOutput(0, {.Minimum = m_lineBytes});
}

ProcessResult CColorFlipHorizontalPump::Process()
{
    const auto [input, output] = GetInPlaceBlock(m_lineBytes);
    if (input.empty())
        return ProcessResult::NothingMore;

    m_line.SetSize(m_lineBytes);
    for (size_t offset = 0; offset < input.size(); offset += m_lineBytes) {
        std::memcpy(m_line.Data(), &input[offset], m_lineBytes);
        MirrorLine(m_line, m_pixelBytes, output + offset);
    }
    Consume(0, input.size());
    Commit(0, input.size());
    return ProcessResult::CallAgain;
}

namespace {

VECTORIZED void ReverseBytes(std::span<const uint8_t> bytes, uint8_t* __restrict output)
{
    std::reverse_copy(bytes.begin(), bytes.end(), output);
}

} // namespace

void MirrorLine(std::span<const uint8_t> line, int pixelBytes, uint8_t* output)
{
    if (pixelBytes == 1)
        return ReverseBytes(line, output);
    for (size_t end = line.size(); end > 0; end -= ColorPixelBytes, output += ColorPixelBytes)
        std::memcpy(output, &line[end - ColorPixelBytes], ColorPixelBytes);
}
