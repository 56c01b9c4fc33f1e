/*
 * Builds the chain that converts lines to the file's depth, pads them, packs them and writes them
 * from byte 128 on. Once the data is complete, a page deeper than 4 bits gets its palette block,
 * and the file is closed.
 */
#include "WritePcx.h"

#include "AlignBmpPump.h"
#include "FilePumps.h"
#include "FormatConvertPump.h"
#include "PcxCodingPumps.h"

namespace {

class CPcxDataWritePump : public CWritePump {
public:
    CPcxDataWritePump(CFileExt& file, int bitsPerPixel)
        : CWritePump(file, {.Begin = PcxHeaderBytes})
        , m_pcxFile(file)
        , m_bitsPerPixel(bitsPerPixel)
    {
    }

    void OnComplete() override
    {
        if (m_bitsPerPixel > PcxHeaderPaletteBits)
            AppendPaletteBlock();
        m_pcxFile.Close();
    }

private:
    void AppendPaletteBlock()
    {
        // Only the first byte becomes the marker; the ramp overwrites the 768 zeros behind it.
        std::array<uint8_t, PcxPaletteBlockBytes> block{PcxPaletteMarker};
        FillGrayRamp(std::span(block).subspan(1), m_bitsPerPixel);
        // ReadPaletteBlock looks for the block at the very end, so nothing may follow it.
        m_pcxFile.SeekToEnd();
        m_pcxFile.Write(block);
    }

    CFileExt& m_pcxFile;
    int m_bitsPerPixel;
};

} // namespace

CWritePcx::CWritePcx(CFileExt& file, const PcxHeader& header, ImageColorType sourceType)
{
    Assert(GetPcxColorClass(header) != ImageColorClass::Color);

    // Our pixels are darkness, and the file's are brightness.
    const ImageColorType nativeType = GetPackedColorType(header.BitsPerPixel);
    Emplace<CFormatConvertPump>(sourceType, nativeType, header.Size(), header.Resolution(), /*invert=*/true);
    if (header.RowBytes() < header.BytesPerLine)
        Emplace<CAlignBmpPump>(header.RowBytes(), PcxLineAlignment);
    // The padding is packed too, since the reader decodes BytesPerLine bytes for each line.
    Emplace<CPackPcx>(header.BytesPerLine);
    Emplace<CPcxDataWritePump>(file, header.BitsPerPixel);
}
