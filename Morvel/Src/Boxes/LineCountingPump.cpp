/*
 * Moves whole blocks of lines while keeping count of them, for subclasses that choose between
 * passing, dropping and adding by that count. The unit of work is a run or a whole line, depending
 * on the constructor. Each call handles one block at most and asks to be called again, or reports
 * that nothing more can be done.
 */
#include "LineCountingPump.h"

#include "ColorFormulas.h"
#include "RLELine.h"

CLineCountingPump::CLineCountingPump()
    : m_isRunLength(true)
    , m_unitBytes(RunBytes)
{
    SetInput(0, {RunBytes, RunBytes});
    SetOutput(0, {RunBytes, RunBytes});
}

CLineCountingPump::CLineCountingPump(int lineBytes)
    : m_isRunLength(false)
    , m_unitBytes(lineBytes)
{
    Assert(lineBytes >= 1);
    SetInput(0, {.Minimum = lineBytes});
    SetOutput(0, {.Minimum = lineBytes});
}

ProcessResult CLineCountingPump::PassLinesUntil(int64_t end)
{
    const std::span<const uint8_t> block = GetInPlaceBlock(m_unitBytes).Input;
    if (block.empty())
        return ProcessResult::NothingMore;
    PassOn(CountLinesUntil(end, block));
    return ProcessResult::CallAgain;
}

ProcessResult CLineCountingPump::DropLinesUntil(int64_t end)
{
    const std::span<const uint8_t> block = GetInputBlock(0, m_unitBytes);
    if (block.empty())
        return ProcessResult::NothingMore;
    Consume(0, CountLinesUntil(end, block));
    return ProcessResult::CallAgain;
}

ProcessResult CLineCountingPump::AddLinesUntil(int64_t end, std::span<const uint8_t> fillPixel)
{
    // The end must be a real line number here, as NoEnd times the unit size could overflow.
    const std::span<uint8_t> room = GetOutputBlock(0, (end - m_line) * m_unitBytes, m_unitBytes);
    if (room.empty())
        return ProcessResult::NothingMore;

    const int64_t lineCount = std::ssize(room) / m_unitBytes;
    // An added run-length line is a lone terminator, so one run of room makes one line.
    if (m_isRunLength)
        std::fill_n(AsRuns(room.data()), lineCount, RLETerminator);
    else
        FillWithPixel(room, fillPixel);
    Commit(0, room.size());
    m_line += lineCount;
    return ProcessResult::CallAgain;
}

// Counts the lines that end in the block, and returns how many of its bytes belong to lines before the end.
int64_t CLineCountingPump::CountLinesUntil(int64_t end, std::span<const uint8_t> block)
{
    // With 7 lines wanted, a block that ends 4 is taken whole, together with the runs of an
    // unfinished fifth line. That line is counted once its terminator arrives.
    const int64_t wantedLines = end - m_line;
    const int64_t blockLines = m_isRunLength ? RLECountLines(AsRuns(block)).Count : std::ssize(block) / m_unitBytes;
    m_line += std::min(blockLines, wantedLines);
    if (blockLines < wantedLines)
        return std::ssize(block);
    if (!m_isRunLength)
        return wantedLines * m_unitBytes;
    // Even a block that ends just the wanted lines can go on with runs of the next one, so it is
    // cut after the last wanted terminator.
    const std::span<const CRun> runs = AsRuns(block);
    return RLEBytes(runs.data(), RLESkipLines(runs, static_cast<int>(wantedLines)));
}
