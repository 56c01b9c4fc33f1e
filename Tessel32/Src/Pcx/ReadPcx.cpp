/*
 * Builds the chain of pumps that turns the packed bytes of a PCX page into lines of the wanted
 * colour type. The bytes are read, unpacked, freed of padding, looked up in the palette and
 * converted, and steps that the page does not need are left out. The palette is read while the
 * chain is built, and the read pump gets the file's name instead of the open file.
 */
#include "ReadPcx.h"

#include "ColorPumps.h"
#include "FormatConvertPump.h"
#include "GrayPumps.h"
#include "GuillotinePump.h"
#include "PcxCodingPumps.h"

namespace {

CPalette TripletsToPalette(std::span<const uint8_t> triplets)
{
    // Entries without a triplet stay zero, as when the header's palette fills only 16 of them.
    CPalette palette{};
    for (size_t i = 0; i < triplets.size() / ColorPixelBytes; ++i) {
        const auto triplet = triplets.subspan(i * ColorPixelBytes);
        palette[i] = {.rgbBlue = triplet[2], .rgbGreen = triplet[1], .rgbRed = triplet[0]};
    }
    return palette;
}

std::optional<CPalette> ReadPaletteBlock(CFileExt& file, CFileRange page)
{
    // The block is the last 769 bytes of the page: the marker and 256 triplets. The page's end may
    // lie beyond that of the file, so the smaller one counts.
    const int64_t offset = std::min(page.End, file.GetLength()) - PcxPaletteBlockBytes;
    if (offset < page.Begin + PcxHeaderBytes)
        return std::nullopt;

    std::array<uint8_t, PcxPaletteBlockBytes> block;
    file.Seek(offset);
    if (file.Read(block) < block.size() || block.front() != PcxPaletteMarker)
        return std::nullopt;
    return TripletsToPalette(std::span(block).subspan(1));
}

CPalette ReadPcxPalette(CFileExt& file, CFileRange page, const PcxHeader& header)
{
    const bool hasPalette =
        header.Version == PcxVersion::WithHeaderPalette || header.Version == PcxVersion::WithPaletteBlock;
    if (hasPalette && header.BitsPerPixel <= MaxPaletteBits) {
        // A block wins over the palette in the header, even for a shallow page; without one, only
        // pages of up to 4 bits can go on.
        if (const auto palette = ReadPaletteBlock(file, page))
            return *palette;
        if (header.BitsPerPixel <= PcxHeaderPaletteBits)
            return TripletsToPalette(header.Palette);
    }
    GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, file.GetFileName());
}

} // namespace

CReadPcx::CReadPcx(CFileExt& file, CFileRange page, const PcxHeader& header, ImageColorType colorType, CLineRange lines,
                   bool invert)
{
    const CUnicodeString& fileName = file.GetFileName();
    if (!HasPackedColorType(header.BitsPerPixel))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, fileName);

    // The range needs no end, because CUnpackPcx finishes at its last line, ahead of any palette
    // block.
    Emplace<CReadPump>(fileName, CFileRange{.Begin = page.Begin + PcxHeaderBytes});
    Emplace<CUnpackPcx>(fileName, header.BytesPerLine, lines.Within(header.Height()));
    if (header.RowBytes() < header.BytesPerLine)
        Emplace<CGuillotinePump>(0, header.RowBytes(), header.BytesPerLine);

    const bool isColor = GetPcxColorClass(header) == ImageColorClass::Color;
    if (isColor) {
        Emplace<CUnpackGray>(header.Width(), header.BitsPerPixel);
        Emplace<CColorMapToRGBPump>(ReadPcxPalette(file, page, header));
    }

    // The file's bilevel and grey pixels are brightness, and ours are darkness.
    const bool mustInvert = isColor ? invert : !invert;
    const ImageColorType nativeType = isColor ? ImageColorType::RGB : GetPackedColorType(header.BitsPerPixel);
    if (nativeType != colorType || mustInvert)
        Emplace<CFormatConvertPump>(nativeType, colorType, header.Size(), header.Resolution(), mustInvert);
}
