#include "DraftLines.h"

#include "File.h"
#include "FilePumps.h"
#include "Morvel.h"
#include "RLELine.h"
#include "StandardPumps.h"

#include <memory>

namespace {

// Most pages of a few lines, or of little text, fit into it.
constexpr int SmallBlockBytes = 0x10000;

constexpr int MinBlockBytes = 128;

bool IsRunLength(const CPageLayout& layout)
{
    return layout.ColorType == ImageColorType::RLE;
}

int64_t GetKnownBytes(const CPageLayout& layout)
{
    if (IsRunLength(layout) || !layout.IsHeightKnown())
        return 0;
    return int64_t{GetRowBytes(layout.ColorType, layout.Width)} * layout.Height;
}

} // namespace

class CDraftLinesWritePump : public CPump {
public:
    CDraftLinesWritePump(CDraftLines& lines, const CPageLayout& layout)
        : m_lines(lines)
        , m_layout(lines.m_layout.emplace(layout))
    {
        if (GetKnownBytes(layout) > CDraftLines::InMemoryBytes) {
            if (lines.m_source)
                lines.m_isMadeAgain = true;
            else
                MoveToDisk();
        }
        SetInput(0, {MinBlockBytes, IsRunLength(layout) ? RunBytes : 1});
    }

    ProcessResult Process() override
    {
        const auto input = GetInputBlock(0);
        if (input.empty())
            return ProcessResult::NothingMore;

        if (!m_lines.IsMadeAgain())
            Keep(input);

        m_bytes += std::ssize(input);
        if (IsRunLength(m_layout))
            m_lineCount += RLECountLines(AsRuns(input)).Count;
        Consume(0, std::ssize(input));
        return ProcessResult::CallAgain;
    }

    void OnComplete() override
    {
        m_output.Close();
        if (!m_layout.IsHeightKnown())
            m_layout.Height = static_cast<int>(
                IsRunLength(m_layout) ? m_lineCount : m_bytes / GetRowBytes(m_layout.ColorType, m_layout.Width));
    }

private:
    void Keep(std::span<const uint8_t> bytes)
    {
        if (!m_output.IsOpen() && !m_lines.AppendToMemory(bytes))
            MoveToDisk();
        if (m_output.IsOpen())
            m_output.Write(bytes);
    }

    void MoveToDisk()
    {
        m_lines.m_file.Create(MorvelTempFilePrefix);
        m_output.Open(m_lines.m_file.Name(), FileMode::Write);
        m_output.Write(m_lines.m_memory.first(m_lines.m_memoryBytes));
        m_lines.FreeMemory();
    }

    CDraftLines& m_lines;
    CPageLayout& m_layout;
    CFileExt m_output;
    int64_t m_bytes = 0;
    int64_t m_lineCount = 0; // of run-length lines, which differ in size
};

std::unique_ptr<CPump> CDraftLines::CreateWritePump(const CPageLayout& layout)
{
    Assert(IsEmpty());
    return std::make_unique<CDraftLinesWritePump>(*this, layout);
}

void CDraftLines::SetSource(CLinesSource source)
{
    Assert(IsEmpty() && source);
    m_source = std::move(source);
}

std::unique_ptr<CPump> CDraftLines::CreateReadPump() const
{
    if (IsMadeAgain())
        return m_source();
    if (!m_file.IsEmpty())
        return std::make_unique<CReadPump>(m_file.Name());
    const CPageLayout& layout = Layout();
    const int unitBytes = IsRunLength(layout) ? RunBytes : GetRowBytes(layout.ColorType, layout.Width);
    return std::make_unique<CFromBufferPump>(m_memory.first(m_memoryBytes), unitBytes);
}

bool CDraftLines::AppendToMemory(std::span<const uint8_t> bytes)
{
    const int64_t memoryBytes = m_memoryBytes + std::ssize(bytes);
    if (memoryBytes > InMemoryBytes)
        return false;
    if (m_memory.empty()) {
        m_block.SetSize(SmallBlockBytes);
        m_memory = std::span(m_block);
    }
    if (memoryBytes > std::ssize(m_memory))
        MoveToLargePage();
    std::ranges::copy(bytes, m_memory.begin() + m_memoryBytes);
    m_memoryBytes = memoryBytes;
    return true;
}

// Into a block that holds a large page whole, and whose pages are touched only as the lines are written to them.
void CDraftLines::MoveToLargePage()
{
    CArray<uint8_t> block;
    block.SetSize(InMemoryBytes + LargePageBytes);
    void* begin = block.begin();
    size_t bytes = block.Size();
    const std::span large(static_cast<uint8_t*>(std::align(LargePageBytes, InMemoryBytes, begin, bytes)),
                          InMemoryBytes);
    PreferLargePages(large);
    std::ranges::copy(m_memory.first(m_memoryBytes), large.begin());
    m_block = std::move(block);
    m_memory = large;
}

void CDraftLines::FreeMemory()
{
    m_memory = {};
    m_memoryBytes = 0;
    m_block.FreeBuffer();
}
