// A BMP file is a file header, an info header of 40 bytes or more, the masks or the palette, and the rows. A packed
// bitmap is the same without the file header. Run-length coded rows are not read.

#include "BmpHeader.h"

#include "ByteOrder.h"
#include "ColorFormulas.h"
#include "ColorPumps.h"
#include "ReadBmp.h"

namespace {

constexpr int FileHeaderBytes = 14;
constexpr int ReservedBytes = 4;
constexpr int InfoHeaderBytes = 40;
constexpr int MasksBytes = 12;
constexpr int PaletteEntryBytes = 4;
constexpr int MaxPaletteBytes = std::tuple_size_v<CPalette> * PaletteEntryBytes;

// Dots per metre seldom are a whole number of dots per inch, so a resolution is brought to a multiple of five.
rational RoundResolution(rational exactDpi)
{
    constexpr int StepDpi = 5;
    constexpr int MinRoundedDpi = 10;
    constexpr int MinNearestDpi = 50; // below it, the resolution is rounded down

    const int dpi = exactDpi.Round();
    // Below 10 dpi a step of 5 would distort the value too much, so it stays exact.
    if (dpi < MinRoundedDpi)
        return exactDpi;
    // Half a step is 2 in whole numbers, so 298 becomes 300 and 72 becomes 70, while 48 becomes 45
    // without it.
    return RoundDown(dpi < MinNearestDpi ? dpi : dpi + StepDpi / 2, StepDpi);
}

CResolution MakeResolution(rational x, rational y)
{
    return {RoundResolution(x), RoundResolution(y)};
}

// As many bytes as the file has there.
std::span<const uint8_t> ReadUpTo(CFileExt& file, int64_t offset, std::span<uint8_t> buffer)
{
    file.Seek(offset);
    return buffer.first(file.Read(buffer));
}

} // namespace

BITMAPINFOHEADER ParseBitmapInfoHeader(std::span<const uint8_t> bytes)
{
    CByteReader reader(bytes);
    // The values in braces are evaluated from left to right, so the fields must stay in the order
    // in which they are stored. The caller makes sure that there are 40 bytes.
    return {
        .biSize = reader.Read<uint32_t>(),
        .biWidth = reader.Read<int32_t>(),
        .biHeight = reader.Read<int32_t>(),
        .biPlanes = reader.Read<uint16_t>(),
        .biBitCount = reader.Read<uint16_t>(),
        .biCompression = reader.Read<uint32_t>(),
        .biSizeImage = reader.Read<uint32_t>(),
        .biXPelsPerMeter = reader.Read<int32_t>(),
        .biYPelsPerMeter = reader.Read<int32_t>(),
        .biClrUsed = reader.Read<uint32_t>(),
        .biClrImportant = reader.Read<uint32_t>(),
    };
}

CBmpHeader::CBmpHeader(int bitsPerPixel, CSize size, const CResolution& resolution)
    : m_info{.biWidth = size.cx, .biHeight = size.cy, .biBitCount = static_cast<uint16_t>(bitsPerPixel)}
{
    Assert(IsDibDepth(bitsPerPixel) && !HasColorMasks(m_info));
    Assert(IsValidImageSize(size.cx) && IsValidImageSize(size.cy));
    SetResolution(resolution);
    SetDarknessPalette();
    // biClrUsed is zero here, so the palette has all the colours of its depth: the pixels start at
    // 14 + 40 + 2 * 4 = 62 for 1 bit, and at 54 for true colour.
    m_pixelOffset = FileHeaderBytes + InfoHeaderBytes + ColorCount() * PaletteEntryBytes;
}

CBmpHeader::CBmpHeader(CFileExt& file)
    : m_fileName(file.GetFileName())
{
    // Serves twice, first for the start of the file and then for the palette.
    std::array<uint8_t, MaxPaletteBytes> buffer;
    const auto start = ReadUpTo(file, 0, buffer);
    Require(start.size() > FileHeaderBytes + InfoHeaderBytes);

    CByteReader fileHeader(start);
    Require(std::ranges::equal(fileHeader.ReadBytes(BmpSignature.size()), BmpSignature));
    const auto fileSize = fileHeader.Read<uint32_t>();
    fileHeader.Skip(ReservedBytes);
    m_pixelOffset = fileHeader.Read<uint32_t>();
    Require(fileSize != 0 && m_pixelOffset != 0);

    m_info = ParseBitmapInfoHeader(start.subspan(FileHeaderBytes));
    CheckInfoHeader();
    // Must come before the palette is read, which overwrites the bytes that start refers to.
    ParseMasks(start.subspan(FileHeaderBytes + InfoHeaderBytes));
    if (ColorCount() > 0) {
        const int64_t paletteOffset = FileHeaderBytes + PaletteOffset();
        // The palette must end before the pixels begin. With 8 bits, a header of 40 bytes and
        // biClrUsed of 0, that is at 14 + 40 + 256 * 4 = 1078 or later.
        Require(paletteOffset + ColorCount() * PaletteEntryBytes <= m_pixelOffset);
        ParsePalette(ReadUpTo(file, paletteOffset, buffer));
    }
    CheckSupported();
}

CBmpHeader::CBmpHeader(std::span<const uint8_t> packedBitmap, const CResolution& resolution)
{
    Require(packedBitmap.size() >= InfoHeaderBytes);
    m_info = ParseBitmapInfoHeader(packedBitmap);
    if (m_info.biPlanes != 1)
        GenCheck(ERR_TSL32_UNSUPPORTED_IMAGE_FILE);
    CheckInfoHeader();
    CheckSupported();
    // Must precede Stride(), which needs a limited width.
    CheckSize();
    // One missing or negative value is enough to replace both. If the given resolution does not
    // fit the header, the stored values stay.
    if ((m_info.biXPelsPerMeter < 1 || m_info.biYPelsPerMeter < 1) && FitsBitmapHeader(resolution))
        SetResolution(resolution);

    // The last offset from which all rows still fit into the block. It is negative when the rows
    // alone are too long, and then the next check fails.
    const int64_t maxPixelOffset = std::ssize(packedBitmap) - int64_t{Stride()} * Height();
    // A packed bitmap does not store this offset, so it is the end of the palette: 40 + 256 * 4 =
    // 1064 for 8 bits with a plain header.
    m_pixelOffset = PaletteOffset() + ColorCount() * PaletteEntryBytes;
    Require(m_pixelOffset <= maxPixelOffset);
    ParseMasks(packedBitmap.subspan(InfoHeaderBytes));
    // The check of m_pixelOffset has shown that the palette lies inside the block, so this subspan
    // is valid.
    ParsePalette(packedBitmap.subspan(PaletteOffset()));

    // Deep pixels need no palette, but may come with one as a hint to displays.
    const int64_t hintEnd = PaletteOffset() + int64_t{m_info.biClrUsed} * PaletteEntryBytes;
    // The hint is skipped only if the rows still fit behind it. With 24 bits, a header of 40 bytes
    // and biClrUsed of 16, the offset moves from 40 to 104; in a block too short for that it stays
    // 40.
    if (BitsPerPixel() > MaxPaletteBits && hintEnd <= maxPixelOffset)
        m_pixelOffset = hintEnd;
}

CBmpHeader::CBmpHeader(HBITMAP bitmap, const CResolution& resolution)
{
    BITMAP description;
    if (!GetObject(bitmap, description))
        GenCheck(NORESOURCE);
    m_info = {.biWidth = description.bmWidth, .biHeight = description.bmHeight, .biBitCount = description.bmBitsPixel};
    CheckSize();
    if (FitsBitmapHeader(resolution))
        SetResolution(resolution);
    SetDarknessPalette();

    // The query for a DIBSECTION fails for a bitmap that is not a section. Without bit fields, 32
    // bits get RGB888Masks and 16 bits keep the RGB555Masks of the member's initializer.
    if (DIBSECTION section; GetObject(bitmap, section) && section.dsBmih.biCompression == BI_BITFIELDS)
        m_masks = section.dsBitfields;
    else if (BitsPerPixel() > TrueColorBits)
        m_masks = RGB888Masks;
    Require(AreMasksDisjoint(m_masks));
}

void CBmpHeader::Write(CFileExt& file) const
{
    // Filled with zeros, so the reserved bytes that the writer skips are written as zeros.
    CArray<uint8_t> bytes(m_pixelOffset, 0);
    CByteWriter writer(bytes);
    writer.WriteBytes(BmpSignature);
    writer.Write<uint32_t>(static_cast<uint32_t>(m_pixelOffset + int64_t{Stride()} * Height()));
    writer.Skip(ReservedBytes);
    writer.Write<uint32_t>(static_cast<uint32_t>(m_pixelOffset));

    writer.Write<uint32_t>(m_info.biSize);
    writer.Write<int32_t>(m_info.biWidth);
    writer.Write<int32_t>(m_info.biHeight);
    writer.Write<uint16_t>(m_info.biPlanes);
    writer.Write<uint16_t>(m_info.biBitCount);
    writer.Write<uint32_t>(m_info.biCompression);
    writer.Write<uint32_t>(m_info.biSizeImage);
    writer.Write<int32_t>(m_info.biXPelsPerMeter);
    writer.Write<int32_t>(m_info.biYPelsPerMeter);
    writer.Write<uint32_t>(m_info.biClrUsed);
    writer.Write<uint32_t>(m_info.biClrImportant);

    // Blue comes first, the order in which ParsePalette() reads an entry.
    for (const RGBQUAD color : Palette())
        writer.WriteBytes(std::array{color.rgbBlue, color.rgbGreen, color.rgbRed, color.rgbReserved});

    file.Seek(0);
    file.Write(bytes);
}

CResolution CBmpHeader::ReadBmpResolution() const
{
    const int x = m_info.biXPelsPerMeter;
    const int y = m_info.biYPelsPerMeter;
    // Zero is tested first, so a pair of 0 and -5 gives the default resolution and not an error.
    if (x == 0 || y == 0)
        return DefaultResolution;
    if (x < 0 || y < 0)
        GenCheckExt(ERR_TSL32_INCORRECT_RESOLUTION, m_fileName);
    return MakeResolution(x / InchesPerMetre, y / InchesPerMetre);
}

// Without the padding that Stride() includes: 10 pixels of 24 bits take 30 bytes here, and 32
// there.
int CBmpHeader::RowBytes() const
{
    return PackedRowBytes(Width(), BitsPerPixel());
}

bool CBmpHeader::IsBlackThenWhite() const
{
    const auto luminance = [](RGBQUAD color) { return Luminance(color.rgbRed, color.rgbGreen, color.rgbBlue); };
    // Equal colours give false. If the palette has a single entry, the second one is still zero,
    // that is black, so the result is false as well.
    return BitsPerPixel() == 1 && luminance(m_palette[0]) < luminance(m_palette[1]);
}

void CBmpHeader::Require(bool isValid) const
{
    if (!isValid)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName);
}

void CBmpHeader::CheckInfoHeader() const
{
    Require(m_info.biSize >= InfoHeaderBytes);
    // A negative height means rows from the top down. INT32_MIN has no positive counterpart, so
    // Height() could not return it.
    Require(m_info.biWidth >= 1 && m_info.biHeight != 0 && m_info.biHeight != INT32_MIN);
    // Run-length coding has codes below BI_BITFIELDS and passes here, so that CheckSupported()
    // reports it as unsupported and not as invalid.
    Require(m_info.biPlanes == 1 && IsDibDepth(BitsPerPixel()) && m_info.biCompression <= BI_BITFIELDS);
}

void CBmpHeader::CheckSupported() const
{
    // Without stored masks, 16 bits are read with the default RGB555Masks, while 32 bits are
    // refused.
    const bool isPlain = m_info.biCompression == BI_RGB && BitsPerPixel() <= TrueColorBits;
    if (!isPlain && !HasStoredMasks())
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName);
}

void CBmpHeader::CheckSize() const
{
    if (!IsValidImageSize(Width()) || !IsValidImageSize(Height()))
        GenCheck(ERR_TSL32_UNSUPPORTED_IMAGE_FILE);
}

void CBmpHeader::SetResolution(const CResolution& resolution)
{
    m_info.biXPelsPerMeter = (resolution.X * InchesPerMetre).Round();
    m_info.biYPelsPerMeter = (resolution.Y * InchesPerMetre).Round();
}

void CBmpHeader::SetDarknessPalette()
{
    if (BitsPerPixel() > MaxPaletteBits)
        return;
    m_palette = MakeDarknessPalette(BitsPerPixel());
    m_paletteSize = ColorCount();
}

// Of the palette that must be there. Deep pixels have none, unless true colour announces exactly one entry.
int64_t CBmpHeader::ColorCount() const
{
    // The count is as announced and can exceed the palette of its depth. In 64 bits, even the
    // largest biClrUsed can be multiplied by the size of an entry without overflow.
    if (BitsPerPixel() > MaxPaletteBits)
        return BitsPerPixel() == TrueColorBits && m_info.biClrUsed == 1 ? 1 : 0;
    return m_info.biClrUsed != 0 ? m_info.biClrUsed : int64_t{1} << BitsPerPixel();
}

// From the start of the info header. The masks follow its first 40 bytes, so a longer header contains them.
int64_t CBmpHeader::PaletteOffset() const
{
    // With masks, a header of 40 bytes puts the palette at 52, while one of 108 bytes puts it at
    // 108.
    return std::max<int64_t>(m_info.biSize, HasStoredMasks() ? InfoHeaderBytes + MasksBytes : 0);
}

void CBmpHeader::ParseMasks(std::span<const uint8_t> bytes)
{
    if (!HasStoredMasks())
        return;
    Require(bytes.size() >= MasksBytes);
    CByteReader reader(bytes);
    for (uint32_t& mask : m_masks)
        mask = reader.Read<uint32_t>();
    Require(AreMasksDisjoint(m_masks));
}

void CBmpHeader::ParsePalette(std::span<const uint8_t> bytes)
{
    // Entries beyond the size of m_palette are not kept, though PixelOffset() still counts them.
    m_paletteSize = std::min<size_t>(ColorCount(), m_palette.size());
    Require(bytes.size() >= m_paletteSize * PaletteEntryBytes);
    CByteReader reader(bytes);
    for (size_t i = 0; i < m_paletteSize; ++i) {
        const auto entry = reader.ReadBytes(PaletteEntryBytes);
        // The fourth byte of the entry is dropped, and rgbReserved becomes zero.
        m_palette[i] = {entry[0], entry[1], entry[2]};
    }
}
