#include "StripWriter.h"

#include "TiffImage.h"

namespace {

// The room that one step asks for, and so the size of a large write.
constexpr int StepBytes = 0x20000;

} // namespace

CStripWriter::CStripWriter(CTiffImage& directory)
    : m_page(directory.Page())
    , m_directory(directory)
    , m_stripOffset(directory.File().GetLength())
    , m_position(m_stripOffset)
{
    directory.RemoveStrips();
}

void CStripWriter::OnComplete()
{
    if (m_lines == 0)
        return;
    if (m_page.Height == UnknownHeight)
        m_directory.SetHeight(m_lines);

    // A run that another pump broke off is complete too, but may have left bytes in the pipe.
    Assert(m_lines == m_page.Height && !IsStripOpen() && m_directory.File().GetLength() == m_position);
    m_directory.WriteIfd();
}

void CStripWriter::CountLine()
{
    Assert(m_lines < m_page.Height);
    ++m_lines;
    ++m_linesInStrip;
}

void CStripWriter::CloseStrip()
{
    Assert(m_position > m_stripOffset);
    m_directory.AddStrip(m_stripOffset, m_position - m_stripOffset);
    m_stripOffset = m_position;
    m_linesInStrip = 0;
}

CWriteUnpacked::CWriteUnpacked(CTiffImage& directory)
    : CStripWriter(directory)
{
    SetInPlace();
    SetGranularity(0, PortDirection::Input, AnyGranularity);
    SetGranularity(0, PortDirection::Output, AnyGranularity);
}

ProcessResult CWriteUnpacked::Process()
{
    const auto bytes = static_cast<int>(GetInPlaceBlock().Input.size());
    PassOn(bytes);

    const int lineBytes = m_page.LineBytes();
    for (m_bytesInLine += bytes; m_bytesInLine >= lineBytes; m_bytesInLine -= lineBytes) {
        CountBytes(lineBytes);
        CountLine();
        if (IsStripFull())
            CloseStrip();
    }
    return ProcessResult::NothingMore;
}

void CWriteUnpacked::OnComplete()
{
    Assert(m_bytesInLine == 0);
    if (IsStripOpen())
        CloseStrip();
    CStripWriter::OnComplete();
}

CStripEncoder::CStripEncoder(CTiffImage& directory, CPortNeeds lineNeeds, int lineRoom)
    : CStripWriter(directory)
    , m_lineRoom(lineRoom)
{
    SetInput(0, lineNeeds);
    SetOutput(0, {.Minimum = lineRoom});
}

ProcessResult CStripEncoder::Process()
{
    const std::span<uint8_t> room = GetOutputBlock(0, StepBytes + m_lineRoom);
    const std::span<const uint8_t> input = GetInputBlock(0);
    std::span<const uint8_t> rest = input;
    uint8_t* output = room.data();

    while (room.data() + room.size() - output >= m_lineRoom) {
        const size_t lineBytes = FindLineEnd(rest);
        if (lineBytes == 0) {
            // Only now is it known that a page of unknown height has ended.
            if (HasProducerFinished()) {
                Assert(rest.empty());
                output = IsStripOpen() ? WriteStripEnd(output) : output;
            }
            break;
        }
        output = WriteLine(rest.first(lineBytes), output);
        rest = rest.subspan(lineBytes);
    }

    Consume(0, std::ssize(input) - std::ssize(rest));
    Commit(0, output - room.data());
    return rest.size() < input.size() ? ProcessResult::CallAgain : ProcessResult::NothingMore;
}

uint8_t* CStripEncoder::WriteLine(std::span<const uint8_t> line, uint8_t* output)
{
    uint8_t* const end = EncodeLine(line, output);
    CountBytes(end - output);
    CountLine();
    return IsStripFull() ? WriteStripEnd(end) : end;
}

uint8_t* CStripEncoder::WriteStripEnd(uint8_t* output)
{
    uint8_t* const end = EndStrip(output);
    CountBytes(end - output);
    CloseStrip();
    return end;
}
