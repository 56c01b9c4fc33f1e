/*
 * Reads or writes the rows of a file in reverse order, so that the pumps next to them see the top
 * row first while the file holds the bottom one first. Both move through the file from its last
 * rows to its first, a block at a time, and turn the rows round inside the block. Start() must run
 * before Process(), as it sets the row counts.
 */
#include "ReverseRowPumps.h"

#include "ImageFile.h"

namespace {

// The rows that are read or written at once.
constexpr int BlockRows = 50;

int64_t BlockBytes(const CFileRows& rows)
{
    Assert(rows.RowBytes > 0 && rows.RowCount > 0);
    return int64_t{std::min(rows.RowCount, BlockRows)} * rows.RowBytes;
}

} // namespace

CReverseReadPump::CReverseReadPump(const CUnicodeString& fileName, const CFileRows& rows)
    : m_file(fileName, FileMode::Read | FileMode::DenyWrite)
    , m_rows(rows)
    , m_block(BlockBytes(rows))
{
    SetOutput(0, {.Minimum = rows.RowBytes});
}

void CReverseReadPump::Start()
{
    m_rowsLeft = m_rows.RowCount;
    m_rowsInBlock = 0;
}

ProcessResult CReverseReadPump::Process()
{
    const int rowBytes = m_rows.RowBytes;
    if (OutputSpace(0, rowBytes) < rowBytes)
        return ProcessResult::NothingMore;

    if (m_rowsInBlock == 0)
        ReadBlock();
    --m_rowsInBlock;
    // The block is handed out from its last row to its first.
    std::copy_n(&m_block[ptrdiff_t{m_rowsInBlock} * rowBytes], rowBytes, OutputPtr(0));
    Commit(0, rowBytes);
    return --m_rowsLeft > 0 ? ProcessResult::CallAgain : ProcessResult::Finished;
}

void CReverseReadPump::ReadBlock()
{
    m_rowsInBlock = std::min(m_rowsLeft, BlockRows);
    const auto block = std::span(m_block).first(static_cast<size_t>(m_rowsInBlock) * m_rows.RowBytes);
    // Of 120 rows, the blocks start at rows 70, 20 and 0, and the last has only 20 rows.
    m_file.Seek(m_rows.Offset + int64_t{m_rowsLeft - m_rowsInBlock} * m_rows.RowBytes);
    if (m_file.Read(block) < block.size())
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_file.GetFileName());
}

CReverseWritePump::CReverseWritePump(CFileExt& file, const CFileRows& rows)
    : m_file(file)
    , m_rows(rows)
    , m_block(BlockBytes(rows))
{
    SetInput(0, {.Minimum = rows.RowBytes});
}

void CReverseWritePump::Start()
{
    m_rowsLeft = m_rows.RowCount;
    m_rowsInBlock = 0;
}

ProcessResult CReverseWritePump::Process()
{
    const int rowBytes = m_rows.RowBytes;
    if (InputData(0) < rowBytes)
        return ProcessResult::NothingMore;

    // m_rowsLeft changes only when a block is written, so this size stays the same while the block
    // fills.
    const int blockRows = std::min(m_rowsLeft, BlockRows);
    ++m_rowsInBlock;
    // The first row to arrive goes to the end of the block, slot 49 of 50.
    std::copy_n(InputPtr(0), rowBytes, &m_block[ptrdiff_t{blockRows - m_rowsInBlock} * rowBytes]);
    Consume(0, rowBytes);

    if (m_rowsInBlock == blockRows) {
        m_rowsLeft -= blockRows;
        m_rowsInBlock = 0;
        m_file.Seek(m_rows.Offset + int64_t{m_rowsLeft} * rowBytes);
        m_file.Write(std::span(m_block).first(static_cast<size_t>(blockRows) * rowBytes));
    }
    return m_rowsLeft > 0 ? ProcessResult::CallAgain : ProcessResult::Finished;
}

void CReverseWritePump::OnComplete()
{
    Assert(m_rowsLeft == 0);
    m_file.Close();
}
