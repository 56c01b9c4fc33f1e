// The image over a page of a file.
//
// The deskewed view of a grey or colour page is never stored. A rectangle of it is straightened from the block of the
// page that it came from, by the shears of the whole view, so rectangles fit together without a seam.

#include "Image.h"

#include "ColorFormulas.h"
#include "ColorSkewCorrector.h"
#include "CompoundPump.h"
#include "ImageDocumentCommon.h"
#include "Morvel.h"
#include "PumpFactories.h"
#include "StandardPumps.h"

namespace {

class CFileImage final : public CImage {
public:
    CFileImage(CImageDocumentCommon& owner, ImageType role, CImageFile& page, const CPageLayout& layout);

    ImageColorType GetReadColorType() const override;
    std::unique_ptr<CPump> CreateReadPump(const CRect& rect) const override;
    bool IsSameSource(const CImage& other) const override { return &m_page == &other.GetImageFile(); }
    CImage& GetBilevelCounterpart() const override;
    CImageFile& GetImageFile() const override { return m_page; }

private:
    bool ReadsDirectly() const;
    std::unique_ptr<CCompoundPump> ReadBlock(const CRect& block, ImageColorType type) const;
    std::unique_ptr<CPump> ReadDeskewed(const CRect& rect) const;

    CImageFile& m_page;
};

bool IsDirectRead(ImageType role, const CImageFile& page)
{
    return role != ImageType::DeskewedColor || IsBilevelColorType(page.Layout().ColorType);
}

// The white with which the skew corrector fills.
std::unique_ptr<CPump> CreateWhitePump(ImageColorType type, CSize size)
{
    CArray<uint8_t> lines(int64_t{GetRowBytes(type, size.cx)} * size.cy);
    FillWithPixel(lines, GetWhitePixel(type));
    return std::make_unique<CFromBufferPump>(std::move(lines));
}

CFileImage::CFileImage(CImageDocumentCommon& owner, ImageType role, CImageFile& page, const CPageLayout& layout)
    : CImage(owner, role, layout)
    , m_page(page)
{
}

// The deskewed view of a page is straightened on the lines of its image.
ImageColorType CFileImage::GetReadColorType() const
{
    return ReadsDirectly() ? m_page.GetStoredColorType() : GetLineColorType();
}

std::unique_ptr<CPump> CFileImage::CreateReadPump(const CRect& rect) const
{
    Assert(!rect.IsEmpty() && Bounds().Contains(rect));
    if (!IsValidImageSize(rect.Width()) || !IsValidImageSize(rect.Height()))
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);

    if (ReadsDirectly())
        return ReadBlock(rect, GetReadColorType());
    return ReadDeskewed(rect);
}

CImage& CFileImage::GetBilevelCounterpart() const
{
    Assert(Role() == ImageType::Color || Role() == ImageType::DeskewedColor);
    return *Owner().GetImageImpl(Role() == ImageType::Color ? ImageType::Bilevel : ImageType::DeskewedBilevel);
}

bool CFileImage::ReadsDirectly() const
{
    return IsDirectRead(Role(), m_page) || Owner().SkewSlope() == 0;
}

std::unique_ptr<CCompoundPump> CFileImage::ReadBlock(const CRect& block, ImageColorType type) const
{
    CPageLayout layout = m_page.Layout();
    layout.ColorType = type;
    auto reader = std::make_unique<CCompoundPump>();
    reader->AddChild(m_page.CreateReadPipe({block.top, block.Height()}, type));
    reader->AddChild(CreateColumnCropPump(layout, block.left, block.right));
    return reader;
}

std::unique_ptr<CPump> CFileImage::ReadDeskewed(const CRect& rect) const
{
    const CRect block = GetColorSkewSourceBlock(m_page.Layout(), Owner().SkewSlope(), rect);
    if (block.IsEmpty())
        return CreateWhitePump(GetLineColorType(), rect.Size());

    auto reader = ReadBlock(block, GetLineColorType());
    reader->AddChild(CreateColorSkewWindowCorrector(m_page.Layout(), Owner().SkewSlope(), rect));
    return reader;
}

} // namespace

std::unique_ptr<CImage> CreateFileImage(CImageDocumentCommon& owner, ImageType role, CImageFile& page)
{
    CPageLayout layout = page.Layout();
    if (!IsDirectRead(role, page)) {
        const CSize size = GetColorSkewCorrectedSize(owner.SkewSlope(), layout.Size());
        layout.Width = size.cx;
        layout.Height = size.cy;
    }
    return std::make_unique<CFileImage>(owner, role, page, layout);
}
