/*
 * Writes the lines of a pipe unchanged into a temporary file and finds their number. The
 * constructor picks memory or disk from what the layout tells, Process moves the file before a
 * write that would pass the limit, and OnComplete closes it and fills in a height that was
 * unknown.
 */
#include "DraftLinesPump.h"

#include "FileSystem.h"
#include "Morvel.h"
#include "RLELine.h"

namespace {

// As for the temporary files of a document. A black-and-white page of dense text takes about half of it.
constexpr int64_t InMemoryBytes = 0x200000;

constexpr int MinBlockBytes = 128;

bool IsRunLength(const CPageLayout& layout)
{
    return layout.ColorType == ImageColorType::RLE;
}

// Zero stands for a size that cannot be told beforehand, so such a page starts in memory. With
// rows of 3000 bytes, 699 lines (2,097,000 bytes) start there too, while 700 (2,100,000) pass
// 0x200000 and go to disk.
int64_t GetKnownBytes(const CPageLayout& layout)
{
    if (IsRunLength(layout) || !layout.IsHeightKnown())
        return 0;
    return int64_t{GetRowBytes(layout.ColorType, layout.Width)} * layout.Height;
}

int64_t CountLineEnds(std::span<const CRun> runs)
{
    return std::ranges::count_if(runs, &CRun::IsTerminator);
}

} // namespace

CDraftLinesPump::CDraftLinesPump(CTempFile& file, CPageLayout& layout)
    : m_file(file)
    , m_layout(layout)
{
    Assert(m_file.IsEmpty());
    if (GetKnownBytes(layout) > InMemoryBytes)
        m_file.Create(MorvelTempFilePrefix);
    else
        m_file = CTempFile(UnicodeTempFile::NewInMemory());
    m_output.Open(m_file.Name(), FileMode::Write);
    SetInput(0, {MinBlockBytes, IsRunLength(layout) ? RunBytes : 1});
}

ProcessResult CDraftLinesPump::Process()
{
    const auto input = GetInputBlock(0);
    if (input.empty())
        return ProcessResult::NothingMore;

    // Tested before the write, so the file in memory never passes the limit. Once on disk, it
    // stays there.
    if (m_bytes + std::ssize(input) > InMemoryBytes && m_output.isMemoryFile())
        MoveToDisk();
    m_output.Write(input);
    m_bytes += std::ssize(input);
    if (IsRunLength(m_layout))
        m_lines += CountLineEnds(AsRuns(input));
    Consume(0, std::ssize(input));
    return ProcessResult::CallAgain;
}

void CDraftLinesPump::OnComplete()
{
    m_output.Close();
    if (!m_layout.IsHeightKnown())
        m_layout.Height = static_cast<int>(
            IsRunLength(m_layout) ? m_lines : m_bytes / GetRowBytes(m_layout.ColorType, m_layout.Width));
}

void CDraftLinesPump::MoveToDisk()
{
    // Closed first, since the file is copied by name and the assignment to m_file below gives up
    // the one in memory.
    m_output.Close();
    CTempFile disk;
    disk.Create(MorvelTempFilePrefix);
    UnicodeFileSystem::Copy(m_file.Name(), disk.Name());
    m_file = std::move(disk);
    m_output.Open(m_file.Name(), FileMode::Write);
    m_output.SeekToEnd();
}
