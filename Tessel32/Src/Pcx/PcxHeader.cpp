/*
 * Translates a PCX header between its 128 bytes and a struct, judges it, and makes one for a new
 * page. Parsing and formatting walk the same fields in the same order, so a change to one needs
 * its match in the other. Parsing takes the bytes as they come, which leaves it to the caller to
 * ask PcxHeaderIsValid before relying on the sizes.
 */
#include "PcxHeader.h"

#include "ByteOrder.h"

namespace {

constexpr int ReservedBytes = 1;

int16_t DpiOrDefault(int16_t dpi, rational defaultDpi)
{
    // Zero and negative values count as missing.
    return dpi >= 1 ? dpi : static_cast<int16_t>(defaultDpi.Round());
}

int16_t ToStoredDpi(rational dpi)
{
    // The check comes before the cast, which would turn 40000 into -25536.
    if (dpi.Round() > INT16_MAX)
        GenCheck(ERR_RATIONAL_OVERFLOW);
    return static_cast<int16_t>(dpi.Round());
}

} // namespace

PcxHeader ParsePcxHeader(const CPcxHeaderBytes& bytes)
{
    CByteReader reader(bytes);
    PcxHeader header;
    header.Manufacturer = reader.Read<uint8_t>();
    // An unknown number survives the cast as it is, and PcxHeaderIsSupported turns it down later.
    header.Version = PcxVersion{reader.Read<uint8_t>()};
    header.Encoding = PcxEncoding{reader.Read<uint8_t>()};
    header.BitsPerPixel = reader.Read<uint8_t>();
    for (int16_t* edge : {&header.XMin, &header.YMin, &header.XMax, &header.YMax})
        *edge = reader.Read<int16_t>();
    header.XDpi = DpiOrDefault(reader.Read<int16_t>(), DefaultResolution.X);
    header.YDpi = DpiOrDefault(reader.Read<int16_t>(), DefaultResolution.Y);
    std::ranges::copy(reader.ReadBytes(header.Palette.size()), header.Palette.begin());
    reader.Skip(ReservedBytes);
    header.Planes = reader.Read<uint8_t>();
    header.BytesPerLine = reader.Read<int16_t>();
    header.PaletteInfo = PcxPaletteInfo{reader.Read<int16_t>()};
    return header;
}

CPcxHeaderBytes FormatPcxHeader(const PcxHeader& header)
{
    // The fields end well before byte 128; the reserved byte and the rest of the header keep these
    // zeros.
    CPcxHeaderBytes bytes{};
    CByteWriter writer(bytes);
    writer.Write<uint8_t>(header.Manufacturer);
    writer.Write<uint8_t>(ToNumber(header.Version));
    writer.Write<uint8_t>(ToNumber(header.Encoding));
    writer.Write<uint8_t>(header.BitsPerPixel);
    for (const int16_t field : {header.XMin, header.YMin, header.XMax, header.YMax, header.XDpi, header.YDpi})
        writer.Write<int16_t>(field);
    writer.WriteBytes(header.Palette);
    writer.Skip(ReservedBytes);
    writer.Write<uint8_t>(header.Planes);
    writer.Write<int16_t>(header.BytesPerLine);
    writer.Write<int16_t>(ToNumber(header.PaletteInfo));
    return bytes;
}

bool PcxHeaderIsValid(const PcxHeader& header)
{
    // The edges are inclusive, so a page one pixel wide or high fails. A depth of 0 would give
    // rows of 0 bytes, hence the minimum of 1, which CUnpackPcx relies on.
    return header.Manufacturer == PcxManufacturer && header.XMin >= 0 && header.YMin >= 0 && header.XMax > header.XMin
           && header.YMax > header.YMin && header.BytesPerLine >= std::max(header.RowBytes(), 1);
}

bool PcxHeaderIsSupported(const PcxHeader& header)
{
    using enum PcxVersion;
    const PcxVersion version = header.Version;
    return (version == Oldest || version == WithHeaderPalette || version == WithoutPalette
            || version == WithPaletteBlock)
           && header.Encoding == PcxEncoding::RunLength && header.Planes == 1;
}

ImageColorClass GetPcxColorClass(const PcxHeader& header)
{
    // The order counts: grey wins over any version, and a palette block means colour only if the
    // palette info is neither of the known values, such as 0. Otherwise the depth decides, so 1
    // bit is bilevel and 8 bits are colour.
    if (header.PaletteInfo == PcxPaletteInfo::Gray)
        return ImageColorClass::Gray;
    if (header.PaletteInfo != PcxPaletteInfo::BilevelOrColor && header.Version == PcxVersion::WithPaletteBlock)
        return ImageColorClass::Color;
    return header.BitsPerPixel == 1 ? ImageColorClass::Bilevel : ImageColorClass::Color;
}

PcxHeader MakePcxHeader(int bitsPerPixel, CSize size, const CResolution& resolution)
{
    Assert(HasPackedColorType(bitsPerPixel));
    // A bilevel line of 17 pixels packs into 3 bytes and is stored as 4.
    const int bytesPerLine = RoundUp(PackedRowBytes(size.cx, bitsPerPixel), PcxLineAlignment);
    Assert(bytesPerLine <= INT16_MAX);

    PcxHeader header{
        .BitsPerPixel = static_cast<uint8_t>(bitsPerPixel),
        .XMax = static_cast<int16_t>(size.cx - 1),
        .YMax = static_cast<int16_t>(size.cy - 1),
        .XDpi = ToStoredDpi(resolution.X),
        .YDpi = ToStoredDpi(resolution.Y),
        .BytesPerLine = static_cast<int16_t>(bytesPerLine),
        .PaletteInfo = bitsPerPixel == 1 ? PcxPaletteInfo::BilevelOrColor : PcxPaletteInfo::Gray,
    };
    // Up to 4 bits the grey ramp fits in the header. A deeper page keeps the version
    // WithPaletteBlock, and CWritePcx adds its ramp behind the lines.
    if (bitsPerPixel <= PcxHeaderPaletteBits) {
        header.Version = PcxVersion::WithoutPalette;
        FillGrayRamp(std::span(header.Palette).first(ColorPixelBytes << bitsPerPixel), bitsPerPixel);
    }
    Assert(PcxHeaderIsValid(header) && PcxHeaderIsSupported(header));
    return header;
}

void FillGrayRamp(std::span<uint8_t> triplets, int bitsPerPixel)
{
    const int white = (1 << bitsPerPixel) - 1;
    // Three bytes in a row share a level, i / 3. Multiplying first keeps the precision: at 4 bits
    // white is 15, and level 5 gives 5 * 255 / 15 = 85.
    for (int i = 0; i < std::ssize(triplets); ++i)
        triplets[i] = static_cast<uint8_t>(i / ColorPixelBytes * UINT8_MAX / white);
}
