/*
 * Reads and writes the header of a PCX page and builds the pumps for its lines. ReadHeaderAt works
 * on a range of bytes, so it serves a page inside a DCX file as well, and it fills the layout,
 * encoding and colour class from the checked header. Both pumps are built from m_header, so the
 * header has to be read or written before them.
 */
#include "PcxFile.h"

#include "ReadPcx.h"
#include "WritePcx.h"

bool IsPcxSignature(std::span<const uint8_t> firstBytes)
{
    return !firstBytes.empty() && firstBytes.front() == PcxManufacturer;
}

void CPcxFile::ReadHeaderAt(CFileRange page)
{
    CFileExt& file = GetFile();
    // At least one byte has to follow the header: a file of exactly 128 bytes is refused.
    if (file.GetLength() <= page.Begin + PcxHeaderBytes)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, GetFileName());

    CPcxHeaderBytes bytes;
    file.Seek(page.Begin);
    file.ReadRecord(bytes);
    m_page = page;
    m_header = ParsePcxHeader(bytes);
    if (!PcxHeaderIsValid(m_header))
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, GetFileName());
    if (!PcxHeaderIsSupported(m_header))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, GetFileName());

    m_layout.Width = m_header.Width();
    m_layout.Height = m_header.Height();
    m_layout.Resolution = m_header.Resolution();
    m_encoding = {ImageFileFormat::Pcx, ImageCompression::RunLength, {m_header.BitsPerPixel, 1}};
    m_colorClass = GetPcxColorClass(m_header);
}

void CPcxFile::WriteHeader()
{
    Assert(m_encoding.Depth.SamplesPerPixel == 1);
    Assert(m_encoding.Compression == ImageCompression::Default
           || m_encoding.Compression == ImageCompression::RunLength);
    // Default is settled here, so the encoding names the compression that is really used.
    m_encoding.Compression = ImageCompression::RunLength;
    m_header = MakePcxHeader(m_encoding.Depth.BitsPerSample, m_layout.Size(), m_layout.Resolution);
    GetFile().Write(FormatPcxHeader(m_header));
}

std::unique_ptr<CPump> CPcxFile::CreateReadPump(CLineRange lines, ImageColorType colorType) const
{
    Assert(m_mode == Mode::Read);
    return std::make_unique<CReadPcx>(GetFile(), m_page, m_header, colorType, lines, m_isInverted);
}

std::unique_ptr<CPump> CPcxFile::CreateWritePump()
{
    Assert(m_mode == Mode::Write);
    return std::make_unique<CWritePcx>(GetFile(), m_header, m_layout.ColorType);
}
