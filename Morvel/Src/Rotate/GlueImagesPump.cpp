#include "GlueImagesPump.h"

#include "RLELine.h"

#include <numeric>

namespace {

// Continues the unterminated line from begin up to end with a part that starts at the offset. Returns its new end.
CRun* AppendPart(const CRun* begin, CRun* end, RLELine part, int offset)
{
    if (end != begin && part->Start == 0 && end[-1].End == offset) {
        end[-1].End = static_cast<uint16_t>(offset + part->End);
        ++part;
    }
    return RLEShiftLines(part, end, offset, 1) - 1;
}

} // namespace

CGlueImagesPump::CGlueImagesPump(std::span<const int> widths, int height)
    : m_widths(widths)
{
    Assert(m_widths.Size() >= 2 && m_widths.Size() <= MaxPorts);
    const int totalWidth = std::accumulate(widths.begin(), widths.end(), 0);
    Assert(totalWidth >= 1 && totalWidth <= MaxRLESize && height >= 1);

    for (int port = 0; port < m_widths.Size(); ++port)
        SetInput(port, {MaxRLELineBytes(m_widths[port]), RunBytes});
    m_maxOutputLineBytes = MaxRLELineBytes(totalWidth);
    SetOutput(0, {m_maxOutputLineBytes, RunBytes});
}

ProcessResult CGlueImagesPump::Process()
{
    const std::span<uint8_t> room = GetOutputBlock(0, m_maxOutputLineBytes, m_maxOutputLineBytes);
    if (room.empty())
        return ProcessResult::NothingMore;

    std::array<CRLELines, MaxPorts> parts;
    for (int port = 0; port < m_widths.Size(); ++port) {
        const std::span<const CRun> runs = AsRuns(GetInputBlock(port));
        parts[port] = {runs.data(), RLESkipLines(runs, 1), 1};
        if (parts[port].End == nullptr)
            return ProcessResult::NothingMore;
    }

    CRun* const begin = AsRuns(room.data());
    CRun* end = begin;
    for (int port = 0, offset = 0; port < m_widths.Size(); offset += m_widths[port++]) {
        end = AppendPart(begin, end, parts[port].Begin, offset);
        Consume(port, parts[port].Bytes());
    }
    *end++ = RLETerminator;
    Commit(0, RLEBytes(begin, end));
    return ProcessResult::CallAgain;
}
