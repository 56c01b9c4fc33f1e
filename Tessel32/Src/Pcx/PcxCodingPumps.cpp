/*
 * Decodes and encodes the run-length code of PCX, one line at a time. The decoder collects a line
 * over as many calls as its input takes, with m_unfilled as the open rest of m_line, and passes on
 * full lines only. Start has to run first, since it points that span at the buffer. The encoder
 * waits for a whole line and for room for its longest code, so it keeps nothing between calls.
 */
#include "PcxCodingPumps.h"

namespace {

constexpr uint8_t RunMarker = 0xC0;
constexpr int RunCodeBytes = 2;
// The code byte could count to 63, but written runs stop at 62, which gives 0xC0 + 62 = 0xFE.
constexpr int MaxWrittenRun = 62;

// Decodes until the line is full or the whole codes are used up. Returns the packed bytes used.
size_t UnpackPcxLine(std::span<const uint8_t> packed, std::span<uint8_t>& unfilled)
{
    const std::span<uint8_t> line = unfilled;
    size_t used = 0;
    size_t filled = 0;
    while (filled < line.size() && used < packed.size()) {
        const uint8_t code = packed[used];
        if (code < RunMarker) {
            line[filled++] = code;
            ++used;
        } else if (packed.size() - used >= RunCodeBytes) {
            // A run is cut at the end of its line: 0xC5 with 3 bytes left fills 3 and drops 2.
            // 0xC0 counts 0, so it uses two bytes and fills none.
            const size_t count = std::min<size_t>(code - RunMarker, line.size() - filled);
            std::fill_n(&line[filled], count, packed[used + 1]);
            filled += count;
            used += RunCodeBytes;
        } else {
            // The marker's value has not arrived yet, so the marker stays unused for the next
            // call.
            break;
        }
    }
    unfilled = line.subspan(filled);
    return used;
}

// Returns the packed bytes written, at most two for each byte of the line.
size_t PackPcxLine(std::span<const uint8_t> line, uint8_t* packed)
{
    size_t written = 0;
    while (!line.empty()) {
        const uint8_t value = line.front();
        const size_t maxCount = std::min<size_t>(line.size(), MaxWrittenRun);
        size_t count = 1;
        while (count < maxCount && line[count] == value)
            ++count;
        // A single byte from 0xC0 up needs a count as well, or it would be read as a marker: 0xC5
        // alone becomes 0xC1 0xC5.
        if (count > 1 || value >= RunMarker)
            packed[written++] = static_cast<uint8_t>(RunMarker + count);
        packed[written++] = value;
        line = line.subspan(count);
    }
    return written;
}

} // namespace

CUnpackPcx::CUnpackPcx(const CUnicodeString& fileName, int bytesPerLine, CLineRange lines)
    : m_fileName(fileName)
    , m_lines(lines)
    , m_line(bytesPerLine)
{
    constexpr int TypicalExpansion = 3;
    Assert(bytesPerLine > 0 && lines.Count > 0);
    SetRatio(TypicalExpansion);
    SetInput(0, {.Minimum = RunCodeBytes * bytesPerLine});
    SetOutput(0, {.Minimum = bytesPerLine});
}

void CUnpackPcx::Start()
{
    m_unfilled = m_line;
    m_linesDecoded = 0;
}

ProcessResult CUnpackPcx::Process()
{
    if (OutputSpace(0, m_line.Size()) < m_line.Size())
        return ProcessResult::NothingMore;

    const size_t used = UnpackPcxLine(GetInputBlock(0), m_unfilled);
    Consume(0, static_cast<int64_t>(used));
    if (!m_unfilled.empty()) {
        // No more input can fill the line, so the file is cut short.
        if (HasProducerFinished())
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName);
        return ProcessResult::NothingMore;
    }

    // Only the span is reset; m_line keeps its bytes for the copy below.
    m_unfilled = m_line;
    if (++m_linesDecoded > m_lines.First) {
        std::ranges::copy(m_line, OutputPtr(0));
        Commit(0, m_line.Size());
    }
    return m_linesDecoded < m_lines.First + m_lines.Count ? ProcessResult::CallAgain : ProcessResult::Finished;
}

CPackPcx::CPackPcx(int bytesPerLine)
    : m_bytesPerLine(bytesPerLine)
{
    Assert(bytesPerLine > 0);
    SetInput(0, {.Minimum = bytesPerLine});
    SetOutput(0, {.Minimum = RunCodeBytes * bytesPerLine});
}

ProcessResult CPackPcx::Process()
{
    if (const int waiting = InputData(0); waiting < m_bytesPerLine) {
        Assert(waiting == 0 || !HasProducerFinished());
        return ProcessResult::NothingMore;
    }
    const int maxPackedBytes = RunCodeBytes * m_bytesPerLine;
    if (OutputSpace(0, maxPackedBytes) < maxPackedBytes)
        return ProcessResult::NothingMore;

    const size_t written = PackPcxLine(GetInputBlock(0).first(m_bytesPerLine), OutputPtr(0));
    Consume(0, m_bytesPerLine);
    Commit(0, static_cast<int64_t>(written));
    return ProcessResult::CallAgain;
}
