/*
 * Turns a run-length page upside down. Collect appends whole lines to m_block, and PushBlock moves
 * a full block to the end of the file. Deliver then cuts lines off the end of m_block and calls
 * PopBlock when it is empty, so blocks and lines both come back last first.
 */
#include "RLEFlipVerticalPump.h"

#include "Morvel.h"

namespace {

// The runs must end with a terminator. For a, T, b, c, T the search starts at index 4 and stops at
// 2, behind the first T, which gives b, c, T.
std::span<const CRun> LastLine(std::span<const CRun> lines)
{
    size_t start = lines.size() - 1;
    while (start > 0 && !lines[start - 1].IsTerminator())
        --start;
    return lines.subspan(start);
}

} // namespace

CRLEFlipVerticalPump::CRLEFlipVerticalPump(int width, int height, int blockBytes)
    : CRLECollectingPump(width, height, width)
    , m_blockBytes(blockBytes)
{
    Assert(blockBytes >= 1);
}

void CRLEFlipVerticalPump::End()
{
    m_block.FreeBuffer();
    m_stack.Abort();
    m_stackFile = {};
    m_stackedBlockBytes.DeleteAll();
    m_stackBytes = 0;
}

CRLELines CRLEFlipVerticalPump::Collect(const CRLELines& lines)
{
    if (m_block.Size() >= m_blockBytes)
        PushBlock();

    // A block that is not full has room for any line.
    m_block.Reserve(int64_t{m_blockBytes} + MaxRLELineBytes(Width()));
    const int roomBytes = m_block.Capacity() - m_block.Size();
    const CRLELines taken =
        lines.Bytes() <= roomBytes ? lines : RLECountLines({lines.Begin, lines.Begin + roomBytes / RunBytes});
    m_block.Append({reinterpret_cast<const uint8_t*>(taken.Begin), static_cast<size_t>(taken.Bytes())});
    return taken;
}

ProcessResult CRLEFlipVerticalPump::Deliver()
{
    // The block collected last is still in memory, so a short page needs no file.
    if (m_block.IsEmpty()) {
        if (m_stackedBlockBytes.IsEmpty())
            return ProcessResult::Finished;
        PopBlock();
    }

    const std::span<const CRun> line = LastLine(AsRuns(m_block));
    const int lineBytes = static_cast<int>(line.size_bytes());
    const std::span<uint8_t> room = GetOutputBlock(0, lineBytes, lineBytes);
    if (room.empty())
        return ProcessResult::NothingMore;

    std::ranges::copy(line, AsRuns(room.data()));
    Commit(0, lineBytes);
    // Without room the line stays in the block for the next call.
    m_block.SetSize(m_block.Size() - lineBytes);
    return ProcessResult::CallAgain;
}

void CRLEFlipVerticalPump::PushBlock()
{
    if (!m_stack.IsOpen()) {
        m_stackFile.Create(MorvelTempFilePrefix);
        m_stack.Open(m_stackFile.Name(), FileMode::Read | FileMode::Write | FileMode::DenyWrite);
    }
    m_stack.Write(m_block);
    m_stackBytes += m_stackedBlockBytes.Add(m_block.Size());
    m_block.DeleteAll();
}

void CRLEFlipVerticalPump::PopBlock()
{
    // The size set here is what ReadRecord fills. With stacked blocks of 100 and 80 bytes,
    // m_stackBytes drops from 180 to 100, where the second one starts.
    m_block.SetSize(m_stackedBlockBytes.Last());
    m_stackedBlockBytes.RemoveAt(m_stackedBlockBytes.Size() - 1);
    m_stackBytes -= m_block.Size();
    m_stack.Seek(m_stackBytes);
    m_stack.ReadRecord(m_block);
}
