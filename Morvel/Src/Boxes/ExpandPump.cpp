/*
 * Widens lines of a fixed size by putting each one between two stretches of fill pixels, with all
 * sizes in bytes.
 */
#include "ExpandPump.h"

#include "ColorFormulas.h"

#include <cstring>

namespace {

int PaddedLineBytes(int leftBytes, int rightBytes, int lineBytes)
{
    // Added up in 64 bits, so that the check below sees the true sum and not an overflowed int.
    const int64_t paddedBytes = int64_t{leftBytes} + lineBytes + rightBytes;
    Assert(leftBytes >= 0 && rightBytes >= 0 && std::in_range<int>(paddedBytes));
    return static_cast<int>(paddedBytes);
}

} // namespace

CExpandPump::CExpandPump(int leftBytes, int rightBytes, int lineBytes, std::span<const uint8_t> fillPixel)
    : CUnitConvertPump(lineBytes, PaddedLineBytes(leftBytes, rightBytes, lineBytes))
    , m_leftBytes(leftBytes)
    , m_rightBytes(rightBytes)
    , m_lineBytes(lineBytes)
    , m_fillPixel(fillPixel)
{
    Assert(!fillPixel.empty() && leftBytes % fillPixel.size() == 0 && rightBytes % fillPixel.size() == 0);
}

void CExpandPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    for (; !input.empty(); input = input.subspan(m_lineBytes)) {
        // The padding is filled after the move: where input and output overlap, filling first
        // could overwrite bytes that have yet to be moved.
        std::memmove(output + m_leftBytes, input.data(), m_lineBytes);
        FillWithPixel({output, output + m_leftBytes}, m_fillPixel);
        output += m_leftBytes + m_lineBytes;
        FillWithPixel({output, output + m_rightBytes}, m_fillPixel);
        output += m_rightBytes;
    }
}
