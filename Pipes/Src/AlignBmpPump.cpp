/*
 * Copies rows and adds the padding after each, keeping its place in the row between calls because
 * input arrives in arbitrary pieces.
 */
#include "AlignBmpPump.h"

#include "Arithmetic.h"

CAlignBmpPump::CAlignBmpPump(int rowBytes, int rowAlignment)
    : m_rowBytes(rowBytes)
{
    Assert(rowBytes > 0 && rowAlignment > 0);
    // A row of 10 bytes with an alignment of 4 gets 2. The padding is written in one go, so the
    // output's minimum must hold it whole.
    m_padBytes = RoundUp(rowBytes, rowAlignment) - rowBytes;
    SetOutput(0, {.Minimum = std::max(m_padBytes, 1)});
}

void CAlignBmpPump::Start()
{
    m_position = 0;
}

ProcessResult CAlignBmpPump::Process()
{
    if (m_padBytes == 0) {
        PassOn(std::ssize(GetInPlaceBlock().Input));
        return ProcessResult::NothingMore;
    }

    const int64_t waiting = InputData(0);
    // Room for the input and the padding of each row that it ends: at position 4 of a 10-byte row
    // with 2 pad bytes, 17 waiting bytes end two rows and ask for 21.
    const auto output = GetOutputBlock(0, waiting + (m_position + waiting) / m_rowBytes * m_padBytes);
    const auto input = GetInputBlock(0);

    auto from = input.begin();
    auto to = output.begin();
    while (true) {
        const auto bytes = std::min<ptrdiff_t>({m_rowBytes - m_position, input.end() - from, output.end() - to});
        to = std::copy_n(from, bytes, to);
        from += bytes;
        m_position += static_cast<int>(bytes);
        // If the padding does not fit, the position stays at the row's end, and the next call pads
        // before it copies more.
        if (m_position < m_rowBytes || output.end() - to < m_padBytes)
            break;
        to = std::fill_n(to, m_padBytes, 0);
        m_position = 0;
    }

    Consume(0, from - input.begin());
    Commit(0, to - output.begin());
    return ProcessResult::NothingMore;
}
