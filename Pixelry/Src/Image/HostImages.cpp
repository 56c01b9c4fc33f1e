// The images over black-and-white pixels that stay the host's. Each is read from its first line to its last, and a
// rectangle is cut out on the way.

#include "Image.h"

#include "BitmapTools.h"
#include "FormatConvertPump.h"
#include "MemoryImagePumps.h"
#include "PumpFactories.h"
#include "ReadBmp.h"

namespace {

// Presents the host's pixels as a run-length image of the same size, whatever bilevel type they
// are stored in. A derived class supplies a pump that delivers all the host's lines, and CutOut
// adds the conversion and the crop.
class CHostImage : public CImage {
protected:
    // The layout is that of the host's own lines.
    CHostImage(CImageDocumentCommon& owner, ImageType role, const CPageLayout& hostLayout);

    const CPageLayout& HostLayout() const { return m_hostLayout; }

    // Follows a source of the host's lines with the pumps that make the rectangle's run-length lines of them.
    std::unique_ptr<CCompoundPump> CutOut(std::unique_ptr<CPump> source, const CRect& rect) const;

private:
    // Differs from the layout of CImage, which says RLE and has its resolution rounded up. The
    // source pumps and the conversion need the type in which the host really stores its lines.
    CPageLayout m_hostLayout;
};

// Reads from a buffer of the host's by address. Nothing is copied when the image is made, so the
// buffer must stay valid as long as the image is read.
class CMemoryImage final : public CHostImage {
public:
    CMemoryImage(CImageDocumentCommon& owner, ImageType role, const MemoryImageDescription& description,
                 const void* buffer);

    std::unique_ptr<CPump> CreateReadPump(const CRect& rect) const override;
    // The address alone decides; stride and layout are not compared.
    bool IsSameSource(const CImage& other) const override { return m_buffer == other.GetBuffer(); }
    const void* GetBuffer() const override { return m_buffer; }

private:
    const void* m_buffer;
    int m_stride;
};

// Gets its lines from the host through a callback. It holds only a reference, so the callback
// object must outlive the image.
class CMemoryCallbackImage final : public CHostImage {
public:
    CMemoryCallbackImage(CImageDocumentCommon& owner, ImageType role, const MemoryImageDescription& description,
                         IMemoryImageCallback& callback);

    std::unique_ptr<CPump> CreateReadPump(const CRect& rect) const override;
    bool IsSameSource(const CImage& other) const override { return &m_callback == &other.GetCallback(); }
    IMemoryImageCallback& GetCallback() const override { return m_callback; }

private:
    IMemoryImageCallback& m_callback;
    int m_stride;
};

// Reads a one-bit bitmap of the host's. The handle is neither duplicated nor closed here.
class CBitmapImage final : public CHostImage {
public:
    CBitmapImage(CImageDocumentCommon& owner, ImageType role, const CPageLayout& layout, HANDLE bitmap);

    std::unique_ptr<CPump> CreateReadPump(const CRect& rect) const override;
    bool IsSameSource(const CImage& other) const override { return m_bitmap == other.GetBitmapHandle(); }
    HANDLE GetBitmapHandle() const override { return m_bitmap; }

private:
    HANDLE m_bitmap;
};

CHostImage::CHostImage(CImageDocumentCommon& owner, ImageType role, const CPageLayout& hostLayout)
    : CImage(owner, role, {ImageColorType::RLE, hostLayout.Width, hostLayout.Height, hostLayout.Resolution})
    , m_hostLayout(hostLayout)
{
    Assert(IsBilevelColorType(hostLayout.ColorType));
    Assert(IsValidImageSize(hostLayout.Width) && IsValidImageSize(hostLayout.Height));
}

std::unique_ptr<CCompoundPump> CHostImage::CutOut(std::unique_ptr<CPump> source, const CRect& rect) const
{
    // An empty rectangle, or one that reaches beyond the image, is the caller's error; it is not
    // clipped.
    Assert(!rect.IsEmpty() && Bounds().Contains(rect));
    // The stages work on this copy, so that m_hostLayout goes on describing the host's lines for
    // the next read.
    CPageLayout layout = m_hostLayout;
    auto reader = std::make_unique<CCompoundPump>();
    reader->AddChild(std::move(source));
    // The conversion comes before the cut, because the lines arrive in the host's type and the cut
    // is made on run-length lines.
    reader->AddChild(CreateConvertPump(layout, ImageColorType::RLE));
    reader->AddChild(CreateCutBoxesPump(layout, {&rect, 1}));
    return reader;
}

CMemoryImage::CMemoryImage(CImageDocumentCommon& owner, ImageType role, const MemoryImageDescription& description,
                           const void* buffer)
    : CHostImage(owner, role, GetMemoryImageLayout(description))
    , m_buffer(buffer)
    , m_stride(description.Stride)
{
}

// Each call makes a new source pump, so no reading position is kept in the image between reads.
std::unique_ptr<CPump> CMemoryImage::CreateReadPump(const CRect& rect) const
{
    return CutOut(std::make_unique<CReadMemoryImageBufferPump>(m_buffer, HostLayout(), m_stride), rect);
}

CMemoryCallbackImage::CMemoryCallbackImage(CImageDocumentCommon& owner, ImageType role,
                                           const MemoryImageDescription& description, IMemoryImageCallback& callback)
    : CHostImage(owner, role, GetMemoryImageLayout(description))
    , m_callback(callback)
    , m_stride(description.Stride)
{
}

std::unique_ptr<CPump> CMemoryCallbackImage::CreateReadPump(const CRect& rect) const
{
    auto reader = CutOut(std::make_unique<CReadMemoryImageCallbackPump>(m_callback, HostLayout(), m_stride), rect);

    // The run must not end with the rectangle's last line: the host starts its image anew only after it has ended it.
    if (rect.bottom < Bounds().bottom)
        reader->Emplace<CCheckMemoryImagePump>(CPageLayout{ImageColorType::RLE, rect.Width(), rect.Height()});
    return reader;
}

CBitmapImage::CBitmapImage(CImageDocumentCommon& owner, ImageType role, const CPageLayout& layout, HANDLE bitmap)
    : CHostImage(owner, role, layout)
    , m_bitmap(bitmap)
{
}

std::unique_ptr<CPump> CBitmapImage::CreateReadPump(const CRect& rect) const
{
    // The reader is asked for run-length lines, which agrees with the RLE layout that
    // CreateBitmapImage sets up. The resolution given here is just the default; the image itself
    // reports the one passed to CreateBitmapImage.
    return CutOut(std::make_unique<CReadBmp>(ImageColorType::RLE, m_bitmap, DefaultResolution), rect);
}

} // namespace

std::unique_ptr<CImage> CreateMemoryImage(CImageDocumentCommon& owner, ImageType role,
                                          const MemoryImageDescription& description, const void* buffer)
{
    Assert(buffer != nullptr);
    return std::make_unique<CMemoryImage>(owner, role, description, buffer);
}

std::unique_ptr<CImage> CreateMemoryCallbackImage(CImageDocumentCommon& owner, ImageType role,
                                                  const MemoryImageDescription& description,
                                                  IMemoryImageCallback* callback)
{
    // Must come before the dereference below, as the image takes a reference and could not
    // represent a null callback.
    Assert(callback != nullptr);
    return std::make_unique<CMemoryCallbackImage>(owner, role, description, *callback);
}

std::unique_ptr<CImage> CreateBitmapImage(CImageDocumentCommon& owner, ImageType role, HANDLE bitmap,
                                          const CResolution& resolution)
{
    // Only one bit per pixel is accepted, because a host image is always treated as bilevel.
    Assert(bitmap != nullptr && GetBitmapInfoHeader(bitmap).biBitCount == 1);
    // The size is taken from the bitmap itself, so the caller has only the resolution to supply.
    const auto [width, height] = GetDibSize(bitmap);
    const CPageLayout layout{ImageColorType::RLE, width, height, resolution};
    return std::make_unique<CBitmapImage>(owner, role, layout, bitmap);
}
