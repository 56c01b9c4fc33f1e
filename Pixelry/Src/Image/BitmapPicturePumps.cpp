/*
 * Works out the bitmap format for a page's lines and stores those lines as bitmap rows. Both
 * compound pumps first bring the pixels into the bitmap's form. One then writes into a bitmap
 * section that it creates at the start of the run, reporting finished bands to the host, while the
 * other pads the rows and fills a buffer that the caller has sized beforehand with
 * GetDibImageSize.
 */
#include "BitmapPicturePumps.h"

#include "AlignBmpPump.h"
#include "ColorPumps.h"
#include "HostCallbacks.h"
#include "ImageHeapSwitcher.h"
#include "Morvel.h"
#include "StandardPumps.h"

namespace {

// Only the last band may have fewer lines.
constexpr int BandLines = 16;

// Null for bilevel and grey lines, which a bitmap keeps as they are.
std::unique_ptr<CPump> CreateBitmapPixelsPump(const CDibFormat& format)
{
    if (format.BitsPerPixel == ToNumber(BitmapColorDepth::HighColor))
        return std::make_unique<CRGBToMask16Pump>();
    if (format.BitsPerPixel == ToNumber(BitmapColorDepth::TrueColor))
        return std::make_unique<CReverseRGBPump>();
    return nullptr;
}

} // namespace

CDibFormat GetDibFormat(const CPageLayout& layout, BitmapColorDepth colorDepth)
{
    using enum ImageColorType;
    const ImageColorType type = layout.ColorType;
    Assert(type == Bitmap || type == Gray4 || type == Gray8 || type == ImageColorType::RGB);
    Assert(IsResolutionValid(layout.Resolution));

    // The colour depth counts for RGB lines only. Bilevel and grey lines keep the bits of their
    // own type.
    const int bitsPerPixel =
        IsColorColorType(type) ? ToNumber(colorDepth) : GetColorTypeBitsAndSamples(type).BitsPerPixel();
    return {layout.Size(), bitsPerPixel, {layout.Resolution.X.Ceil(), layout.Resolution.Y.Ceil()}};
}

int GetDibImageSize(const CDibFormat& format)
{
    if (!std::in_range<int>(format.ImageBytes()))
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    return static_cast<int>(format.ImageBytes());
}

CBitmapPicturePump::CBitmapPicturePump(const CDibFormat& format, IBitmapBandCallback* callback, CBitmapExt& bitmap)
{
    AddChild(CreateBitmapPixelsPump(format));
    Emplace<CBitmapPictureCallbackPump>(format, callback, bitmap);
}

CBitmapPictureCallbackPump::CBitmapPictureCallbackPump(const CDibFormat& format, IBitmapBandCallback* callback,
                                                       CBitmapExt& bitmap)
    : m_format(format)
    , m_callback(callback)
    , m_bitmap(bitmap)
    , m_rowBytes(PackedRowBytes(format.Size.cx, format.BitsPerPixel))
{
    Assert(format.Size.cx >= 1 && format.Size.cy >= 1 && bitmap == nullptr);
    // Input comes in packed rows, without the padding that DIB rows have at their end. At 24 bits,
    // 5 pixels take 15 packed bytes but a stride of 16.
    SetInput(0, {.Minimum = m_rowBytes});
}

void CBitmapPictureCallbackPump::Start()
{
    CDibSection section = CreateFullBitmap();
    // The caller's variable owns the bitmap from here on. m_pixels is only a view of its memory,
    // so the caller must keep the bitmap until the run is over.
    m_bitmap = std::move(section.Bitmap);
    m_pixels = section.Pixels;
    m_linesDone = 0;
}

ProcessResult CBitmapPictureCallbackPump::Process()
{
    const std::span<const uint8_t> rows = GetInputBlock(0, m_rowBytes);
    if (rows.empty())
        return ProcessResult::NothingMore;

    // Surplus lines are dropped: to report them is the matter of their source.
    for (size_t position = 0; position < rows.size() && m_linesDone < m_format.Size.cy; position += m_rowBytes) {
        std::copy_n(&rows[position], m_rowBytes, &m_pixels[m_linesDone * m_format.Stride()]);
        CountLine();
    }
    Consume(0, std::ssize(rows));
    return ProcessResult::CallAgain;
}

void CBitmapPictureCallbackPump::CountLine()
{
    ++m_linesDone;
    const bool endsBand = m_linesDone % BandLines == 0 || m_linesDone == m_format.Size.cy;
    if (m_callback == nullptr || !endsBand)
        return;

    const CRect band{0, RoundDown(m_linesDone - 1, BandLines), m_format.Size.cx, m_linesDone};
    const CClientHeapSwitcher clientHeap;
    // The release passes ownership of the band's copy to the host.
    m_callback->OnBand(band, CreateBandBitmap(band).release());
}

CDibSection CBitmapPictureCallbackPump::CreateFullBitmap() const
{
    const CClientHeapSwitcher clientHeap;
    return CreateDibSection(m_format);
}

CBitmapExt CBitmapPictureCallbackPump::CreateBandBitmap(const CRect& band) const
{
    CDibFormat format = m_format;
    // The width stays the same, so the stride is that of the full bitmap and band.top * Stride()
    // is the right offset.
    format.Size = band.Size();
    return CreateDibSection(format, m_pixels.subspan(band.top * format.Stride(), format.ImageBytes()));
}

CBitmapInMemoryPump::CBitmapInMemoryPump(const CDibFormat& format, std::span<uint8_t> pixels)
{
    Assert(std::ssize(pixels) == format.ImageBytes());
    AddChild(CreateBitmapPixelsPump(format));
    // The rows are padded before they reach the buffer, so that together they fill exactly the
    // ImageBytes asserted above.
    Emplace<CAlignBmpPump>(PackedRowBytes(format.Size.cx, format.BitsPerPixel), DibRowAlignment);
    Emplace<CToBufPump>(pixels);
}
