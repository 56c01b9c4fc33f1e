/*
 * Connects a pipe to a file at either end: one pump reads a range of a file into its output, the
 * other writes its input into such a range. Both seek to the beginning of the range in Start, and
 * both reconcile byte counts with the alignment of their section.
 */
#include "FilePumps.h"

#include "Arithmetic.h"

namespace {

constexpr int MinFileBlockBytes = 128;

} // namespace

CReadPump::CReadPump(const CUnicodeString& fileName, CFileRange range)
    : m_file(fileName, FileMode::Read)
    , m_range(range)
{
    Assert(range.Begin <= range.End);
    SetOutput(0, {MinFileBlockBytes, AnyGranularity});
}

void CReadPump::Start()
{
    m_hasMetPartialUnit = false;
    m_file.Seek(m_range.Begin);
}

ProcessResult CReadPump::Process()
{
    if (m_hasMetPartialUnit)
        return ProcessResult::NothingMore;

    const int unit = GetAlignment(0, PortDirection::Output);
    const auto output = GetOutputBlock(0, RoundDown(m_range.End - m_file.GetPosition(), unit));
    const auto bytes = static_cast<int64_t>(m_file.Read(output));
    Commit(0, RoundDown(bytes, unit));

    // With a unit of 4, a last read of 10 bytes delivers 8. The flag then stops further reads and
    // keeps the pump from reporting that it has finished.
    m_hasMetPartialUnit = bytes % unit != 0;
    // A short read means the end of the file. A full pipe is not mistaken for it, since 0 bytes
    // read into an empty block are not fewer than asked for.
    const bool isAtEnd = m_file.GetPosition() == m_range.End || bytes < std::ssize(output);
    return isAtEnd && !m_hasMetPartialUnit ? ProcessResult::Finished : ProcessResult::NothingMore;
}

CWritePump::CWritePump(const CUnicodeString& fileName, FileMode mode, CFileRange range)
    : m_ownFile(fileName, mode | FileMode::Write)
    , m_file(m_ownFile)
    , m_range(range)
{
    SetUpPort();
}

CWritePump::CWritePump(CFileExt& file, CFileRange range)
    : m_file(file)
    , m_range(range)
{
    SetUpPort();
}

void CWritePump::SetUpPort()
{
    Assert(m_range.Begin <= m_range.End);
    SetInput(0, {MinFileBlockBytes, AnyGranularity});
}

void CWritePump::Start()
{
    m_position = m_range.Begin;
    m_file.Seek(m_position);
}

ProcessResult CWritePump::Process()
{
    const auto input = GetInputBlock(0);
    const int64_t bytes = std::min(std::ssize(input), m_range.End - m_position);
    if (bytes > 0)
        m_file.Write(input.first(bytes));
    m_position += bytes;
    // The range may end within a unit. With 10 bytes left in it, 12 waiting and an alignment of 4,
    // 10 are written but 12 consumed, as Consume takes whole multiples only.
    Consume(0, RoundUp(bytes, GetAlignment(0, PortDirection::Input)));
    return m_position < m_range.End ? ProcessResult::NothingMore : ProcessResult::Finished;
}

void CWritePump::OnComplete()
{
    m_ownFile.Close();
}
