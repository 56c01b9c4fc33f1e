/*
 * Recognises PNG files and connects them to the pump chains that read and write pages. Headers
 * fill in the layout and encoding, from which the pumps are then chosen. A format conversion joins
 * the chain when line types differ or grey needs inverting.
 */
#include "PngFile.h"

#include "FormatConvertPump.h"
#include "PngPumps.h"

namespace {

constexpr std::array<uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

bool IsPngSignature(std::span<const uint8_t> firstBytes)
{
    return firstBytes.size() >= Signature.size() && std::ranges::equal(firstBytes.first(Signature.size()), Signature);
}

void CPngFile::ReadHeader()
{
    // The decoder is temporary, so its file is closed again here; a read pump opens its own.
    const CPngHeader header = CPngDecoder(GetFileName()).ReadHeader();
    m_layout.Width = header.Size.cx;
    m_layout.Height = header.Size.cy;
    m_layout.Resolution = header.Resolution;
    m_encoding = {ImageFileFormat::Png, ImageCompression::Deflate, header.Depth};
    m_colorClass = header.Depth.ColorClass();
}

void CPngFile::WriteHeader()
{
    Assert(m_encoding.Compression == ImageCompression::Default || m_encoding.Compression == ImageCompression::Deflate);
    m_encoding.Compression = ImageCompression::Deflate;

    // Grey of a depth that the format lacks, or of 16 bits, is stored in 8.
    const CPngHeader requested{m_layout.Size(), m_encoding.Depth, m_layout.Resolution};
    // Grey of 16 bits has the row type Gray8, so the depth becomes 8 bits and one sample.
    m_encoding.Depth = GetColorTypeBitsAndSamples(requested.RowType());
}

std::unique_ptr<CPump> CPngFile::CreateReadPump(CLineRange lines, ImageColorType colorType) const
{
    auto pump = std::make_unique<CCompoundPump>();
    const CPngHeader& header = pump->Emplace<CPngReadPump>(GetFileName(), lines).Header();
    // Luminance and an inverted page cancel out: if both hold, the samples pass as they are.
    const bool invert = header.IsLuminance() != m_isInverted;
    if (header.RowType() != colorType || invert)
        pump->Emplace<CFormatConvertPump>(header.RowType(), colorType, m_layout.Size(), m_layout.Resolution, invert);
    return pump;
}

std::unique_ptr<CPump> CPngFile::CreateWritePump()
{
    const CPngHeader header{m_layout.Size(), m_encoding.Depth, m_layout.Resolution};
    auto pump = std::make_unique<CCompoundPump>();
    // Grey lines always need the conversion, even of equal type, as the file holds luminance.
    if (m_layout.ColorType != header.RowType() || header.IsLuminance()) {
        pump->Emplace<CFormatConvertPump>(m_layout.ColorType, header.RowType(), m_layout.Size(), m_layout.Resolution,
                                          header.IsLuminance());
    }
    pump->Emplace<CPngWritePump>(GetFile(), header);
    return pump;
}
