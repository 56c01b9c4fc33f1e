#include "ExpandPump.h"

#include <cstring>

namespace {

int PaddedLineBytes(int leftBytes, int rightBytes, int lineBytes)
{
    const int64_t paddedBytes = int64_t{leftBytes} + lineBytes + rightBytes;
    Assert(leftBytes >= 0 && rightBytes >= 0 && std::in_range<int>(paddedBytes));
    return static_cast<int>(paddedBytes);
}

} // namespace

CExpandPump::CExpandPump(int leftBytes, int rightBytes, int lineBytes, uint8_t fill)
    : CUnitConvertPump(lineBytes, PaddedLineBytes(leftBytes, rightBytes, lineBytes))
    , m_leftBytes(leftBytes)
    , m_rightBytes(rightBytes)
    , m_lineBytes(lineBytes)
    , m_fill(fill)
{
}

void CExpandPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    for (; !input.empty(); input = input.subspan(m_lineBytes)) {
        output = std::fill_n(output, m_leftBytes, m_fill);
        std::memmove(output, input.data(), m_lineBytes);
        output = std::fill_n(output + m_lineBytes, m_rightBytes, m_fill);
    }
}
