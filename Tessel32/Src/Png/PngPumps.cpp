/*
 * Moves rows between PNG files and the blocks of a pump chain. Reading decodes straight into the
 * output, or for an interlaced page goes through stored passes. Both pumps do their set-up in
 * Start, move whole rows in Process and deal with the file's end in OnComplete.
 */
#include "PngPumps.h"

CPngReadPump::CPngReadPump(const CUnicodeString& fileName, CLineRange lines)
    : m_decoder(fileName)
    , m_header(m_decoder.ReadHeader())
    , m_firstLine(lines.First)
    , m_lineLimit(lines.First + lines.Within(m_header.Size.cy).Count)
    , m_nextLine(lines.First)
{
    SetOutput(0, {m_header.RowBytes()});
}

void CPngReadPump::Start()
{
    // Must come before StartRows, which changes the depth that the check relies on.
    if (m_header.IsInterlaced)
        m_decoder.CheckImageData();
    m_decoder.StartRows();
    if (m_header.IsInterlaced) {
        m_passes.emplace(m_header, CLineRange{m_firstLine, m_lineLimit - m_firstLine}).Decode(m_decoder);
        m_isEndDue = true;
        return;
    }
    // Rows above the range must still be decoded to reach its first line.
    for (int y = 0; y < m_firstLine; ++y)
        m_decoder.ReadRow({});
}

ProcessResult CPngReadPump::Process()
{
    if (m_nextLine == m_lineLimit)
        return ProcessResult::Finished;

    const int rowBytes = m_header.RowBytes();
    const auto output = GetOutputBlock(0, int64_t{m_lineLimit - m_nextLine} * rowBytes, rowBytes);
    if (output.empty())
        return ProcessResult::NothingMore;

    for (size_t offset = 0; offset < output.size(); offset += rowBytes)
        TakeRow(output.subspan(offset, rowBytes));
    Commit(0, std::ssize(output));
    return ProcessResult::CallAgain;
}

void CPngReadPump::TakeRow(std::span<uint8_t> row)
{
    if (m_header.IsInterlaced) {
        m_passes->TakeRow(m_nextLine, row);
    } else {
        row.back() = 0; // the library leaves the bits beyond the width as it finds them
        m_decoder.ReadRow(row);
        m_isEndDue = m_nextLine == m_header.Size.cy - 1;
    }
    ++m_nextLine;
}

void CPngReadPump::OnComplete()
{
    if (m_passes)
        m_passes->Close();
    // Clearing the flag keeps a second call from reading the end twice.
    if (std::exchange(m_isEndDue, false))
        m_decoder.Finish();
}

CPngWritePump::CPngWritePump(CFileExt& file, const CPngHeader& header)
    : m_file(file)
    , m_header(header)
    , m_encoder(file)
{
    SetInput(0, {header.RowBytes()});
}

void CPngWritePump::Start()
{
    m_encoder.WriteHeader(m_header);
}

ProcessResult CPngWritePump::Process()
{
    const int rowBytes = m_header.RowBytes();
    const auto input = GetInputBlock(0, rowBytes);
    if (input.empty())
        return ProcessResult::NothingMore;

    m_linesWritten += std::ssize(input) / rowBytes;
    Assert(m_linesWritten <= m_header.Size.cy);
    for (size_t offset = 0; offset < input.size(); offset += rowBytes)
        m_encoder.WriteRow(&input[offset]);
    Consume(0, std::ssize(input));
    return ProcessResult::CallAgain;
}

void CPngWritePump::OnComplete()
{
    // A closed file has been finished already, so a repeated call does nothing.
    if (!m_file.IsOpen())
        return;
    Assert(m_linesWritten == m_header.Size.cy);
    m_encoder.Finish();
    m_file.Close();
}
