#include "DraftLines.h"

#include "CompoundPump.h"
#include "File.h"
#include "FilePumps.h"
#include "Morvel.h"
#include "RLELine.h"
#include "StandardPumps.h"
#include "Vectorized.h"

#include <bit>
#include <cstring>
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

// Tells whether a source made the same lines twice. Words of 4 bytes go in turn to 8 lanes, each of which sums them,
// and sums those sums, so that a word counts by its place as well; the lanes add side by side in vectors, and the bytes
// may come in pieces of any size. A file that another program changes shows, but for chance; the digest is no guard
// against a change made to pass it.
constexpr int DigestLanes = 8;
constexpr size_t DigestBlockBytes = DigestLanes * sizeof(uint32_t);

struct CDigestLanes {
    std::array<uint64_t, DigestLanes> Sums{};
    std::array<uint64_t, DigestLanes> SumsOfSums{};
};

VECTORIZED void MixBlocks(std::span<const uint8_t> blocks, CDigestLanes& lanes)
{
    CDigestLanes mixed = lanes;
    for (size_t block = 0; block < blocks.size(); block += DigestBlockBytes) {
        for (int lane = 0; lane < DigestLanes; ++lane) {
            uint32_t word = 0;
            std::memcpy(&word, &blocks[block + lane * sizeof(uint32_t)], sizeof(word));
            mixed.Sums[lane] += word;
            mixed.SumsOfSums[lane] += mixed.Sums[lane];
        }
    }
    lanes = mixed;
}

class CLinesDigest {
public:
    void Add(std::span<const uint8_t> bytes)
    {
        if (bytes.empty())
            return;
        m_bytes += std::ssize(bytes);
        if (m_pendingBytes != 0) {
            const size_t taken = std::min(bytes.size(), DigestBlockBytes - m_pendingBytes);
            std::memcpy(m_pending.data() + m_pendingBytes, bytes.data(), taken);
            m_pendingBytes += taken;
            bytes = bytes.subspan(taken);
            if (m_pendingBytes < DigestBlockBytes)
                return;
            MixBlocks(m_pending, m_lanes);
            m_pendingBytes = 0;
        }
        const size_t wholeBytes = bytes.size() - bytes.size() % DigestBlockBytes;
        MixBlocks(bytes.first(wholeBytes), m_lanes);
        std::memcpy(m_pending.data(), bytes.data() + wholeBytes, bytes.size() - wholeBytes);
        m_pendingBytes = bytes.size() - wholeBytes;
    }

    uint64_t Value() const
    {
        std::array<uint8_t, DigestBlockBytes> last{};
        std::memcpy(last.data(), m_pending.data(), m_pendingBytes);
        CDigestLanes lanes = m_lanes;
        MixBlocks(last, lanes);
        uint64_t value = static_cast<uint64_t>(m_bytes);
        for (int lane = 0; lane < DigestLanes; ++lane)
            value = Fold(Fold(value, lanes.Sums[lane]), lanes.SumsOfSums[lane]);
        return value;
    }

private:
    // Each sum reaches every bit of the value.
    static uint64_t Fold(uint64_t value, uint64_t sum)
    {
        constexpr uint64_t multiplier = 0x9E3779B97F4A7C15; // odd, with its bits spread
        constexpr int rotation = 27;
        return std::rotl(value ^ sum, rotation) * multiplier;
    }

    CDigestLanes m_lanes;
    std::array<uint8_t, DigestBlockBytes> m_pending{};
    size_t m_pendingBytes = 0;
    int64_t m_bytes = 0;
};

// Passes on the lines that a source makes again, and fails the export where they are not those it made the first time.
class CLinesMadeAgainCheckPump : public CPump {
public:
    explicit CLinesMadeAgainCheckPump(uint64_t digest)
        : m_digest(digest)
    {
        SetInPlace();
        SetGranularity(0, PortDirection::Input, AnyGranularity);
        SetGranularity(0, PortDirection::Output, AnyGranularity);
    }

    ProcessResult Process() override
    {
        const std::span<const uint8_t> input = GetInPlaceBlock().Input;
        if (input.empty()) {
            if (HasProducerFinished() && m_lines.Value() != m_digest)
                GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
            return ProcessResult::NothingMore;
        }
        m_lines.Add(input);
        PassOn(std::ssize(input));
        return ProcessResult::NothingMore;
    }

private:
    uint64_t m_digest;
    CLinesDigest m_lines;
};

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

        if (m_lines.IsMadeAgain())
            m_digest.Add(input);
        else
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
        m_lines.m_madeDigest = m_digest.Value();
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
    CLinesDigest m_digest; // of lines that are made again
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
    if (IsMadeAgain()) {
        auto pump = std::make_unique<CCompoundPump>();
        pump->AddChild(m_source());
        pump->Emplace<CLinesMadeAgainCheckPump>(m_madeDigest);
        return pump;
    }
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
