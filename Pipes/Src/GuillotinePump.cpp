/*
 * Cuts the same slice out of each period by moving the kept bytes down over the dropped ones in
 * the pipe's own buffer, and carries the position within the period from block to block.
 */
#include "GuillotinePump.h"

#include <cstring>

namespace {

// Below this a call of memmove costs more than the bytes it moves.
constexpr int MinMovedBytes = 16;

// The output may be the input, or lie below it.
uint8_t* MoveDown(const uint8_t* input, int count, uint8_t* output)
{
    if (count >= MinMovedBytes)
        return static_cast<uint8_t*>(std::memmove(output, input, count)) + count;
    // Going upwards is what lets the ranges overlap: a byte is read before the output can reach
    // it.
    for (int i = 0; i < count; ++i)
        *output++ = input[i];
    return output;
}

} // namespace

CGuillotinePump::CGuillotinePump(int keptBegin, int keptEnd, int period)
    : m_keptBegin(keptBegin)
    , m_keptEnd(keptEnd)
    , m_period(period)
{
    Assert(0 <= keptBegin && keptBegin <= keptEnd && keptEnd <= period && period >= 1);
}

void CGuillotinePump::Start()
{
    m_position = 0;
}

ProcessResult CGuillotinePump::Process()
{
    const auto [input, output] = GetInPlaceBlock();
    if (input.empty())
        return ProcessResult::NothingMore;

    const int64_t size = std::ssize(input);
    const int keptBytes = m_keptEnd - m_keptBegin;
    const int period = m_period;
    uint8_t* outputEnd = output;
    // The slice is relative to this block, and negative if it began in an earlier one. Keeping 2
    // to 5 of 8 from position 4, it starts at -2, so only byte 0 is left of it; the next slice
    // starts at 6.
    for (int64_t slice = m_keptBegin - m_position; slice < size; slice += period) {
        const int64_t begin = std::max<int64_t>(slice, 0);
        const int64_t end = std::clamp(slice + keptBytes, begin, size);
        outputEnd = MoveDown(input.data() + begin, static_cast<int>(end - begin), outputEnd);
    }

    m_position = static_cast<int>((m_position + size) % period);
    Consume(0, size);
    Commit(0, outputEnd - output);
    // The whole block was consumed, which is progress even if none of it was kept.
    return ProcessResult::CallAgain;
}
