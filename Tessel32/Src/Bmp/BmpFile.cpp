/*
 * Joins the BMP header and the BMP pumps to the general image file. ReadHeader() or WriteHeader()
 * must run first: they fill m_header, from which the pumps for the rows are then made.
 */
#include "BmpFile.h"

#include "ReadBmp.h"
#include "WriteBmp.h"

namespace {

ImageColorClass GetBmpColorClass(int bitsPerPixel)
{
    return bitsPerPixel == 1 ? ImageColorClass::Bilevel : ImageColorClass::Color;
}

} // namespace

bool IsBmpSignature(std::span<const uint8_t> firstBytes)
{
    // The signature is used up only when all its bytes match, so a shorter input gives false.
    return std::ranges::mismatch(BmpSignature, firstBytes).in1 == BmpSignature.end();
}

void CBmpFile::ReadHeader()
{
    const CBmpHeader& header = m_header.emplace(GetFile());
    const int bits = header.BitsPerPixel();
    // Pixels of 16 or 32 bits are reported as RGB too, the type to which CReadBmp brings them.
    const CPixelDepth depth =
        bits <= MaxPaletteBits ? CPixelDepth{bits, 1} : GetColorTypeBitsAndSamples(ImageColorType::RGB);

    m_layout.Width = header.Width();
    m_layout.Height = header.Height();
    m_layout.Resolution = header.ReadBmpResolution();
    m_encoding = {ImageFileFormat::Bmp, ImageCompression::None, depth};
    m_colorClass = GetBmpColorClass(bits);
}

void CBmpFile::WriteHeader()
{
    Assert(m_encoding.Compression == ImageCompression::Default || m_encoding.Compression == ImageCompression::None);
    const int bits = m_encoding.Depth.BitsPerPixel();
    // From here on the default compression is recorded as what it means for this format.
    m_encoding.Compression = ImageCompression::None;
    m_colorClass = GetBmpColorClass(bits);
    m_header.emplace(bits, m_layout.Size(), m_layout.Resolution).Write(GetFile());
}

std::unique_ptr<CPump> CBmpFile::CreateReadPump(CLineRange lines, ImageColorType colorType) const
{
    Assert(m_mode == Mode::Read);
    return std::make_unique<CReadBmp>(*m_header, colorType, lines, m_isInverted);
}

std::unique_ptr<CPump> CBmpFile::CreateWritePump()
{
    Assert(m_mode == Mode::Write);
    return std::make_unique<CWriteBmp>(GetFile(), *m_header, m_layout.ColorType);
}
