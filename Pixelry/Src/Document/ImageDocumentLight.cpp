/*
 * Serves a read-only document from a single bilevel image that the host supplies as a bitmap, a
 * memory buffer or a callback. After creation, one of the attach calls must run before an image is
 * asked for; each builds the image and hands it to Attach. Since the types that have an image
 * share that one, conversions between them leave coordinates unchanged and just check them.
 */
#include "ImageDocumentLight.h"

#include "ImageHeapSwitcher.h"
#include "PumpFactories.h"

KestComPtr<CImageDocumentLight> CreateImageDocumentLight()
{
    return CModuleObject<CImageDocumentLight>::Create();
}

void CImageDocumentLight::AttachBitmap(HANDLE bitmap, const CResolution& resolution)
{
    Attach(CreateBitmapImage(*this, ImageType::Bilevel, bitmap, resolution));
}

void CImageDocumentLight::AttachMemoryImage(const MemoryImageDescription& description, const void* buffer)
{
    Attach(CreateMemoryImage(*this, ImageType::Bilevel, description, buffer));
}

void CImageDocumentLight::AttachCallbackImage(const MemoryImageDescription& description, IMemoryImageCallback* callback)
{
    Attach(CreateMemoryCallbackImage(*this, ImageType::Bilevel, description, callback));
}

void CImageDocumentLight::GetTransformation(TransformFlags* flags, ImageRotation* rotation)
{
    Assert(flags != nullptr && rotation != nullptr);
    *flags = TransformFlags::None;
    *rotation = ImageRotation::None;
}

void CImageDocumentLight::ConvertRectsImpl(ImageType from, ImageType to, CArray<CRect>& rects, Clipping clipping)
{
    // One test of the union covers the whole array. A clipping mode other than None cuts nothing
    // here; it obliges the caller to be inside the bounds already.
    Assert(clipping == Clipping::None || GetCommonBounds(from, to).Contains(GetRectsUnion(rects)));
}

void CImageDocumentLight::ConvertRectImpl(ImageType from, ImageType to, CRect& rect, Clipping clipping)
{
    Assert(clipping == Clipping::None || (!rect.IsEmpty() && GetCommonBounds(from, to).Contains(rect)));
}

void CImageDocumentLight::ConvertPointImpl(ImageType from, ImageType to, CPoint& point, Clipping clipping)
{
    Assert(clipping == Clipping::None || GetCommonBounds(from, to).Contains(point));
}

CImage* CImageDocumentLight::GetImageImpl(ImageType type)
{
    Assert(IsValidImageType(type) && m_image != nullptr);
    return type != ImageType::Preview ? m_image.get() : nullptr;
}

void CImageDocumentLight::Attach(std::unique_ptr<CImage> image)
{
    // A second image would destroy the first under a caller that still holds its pointer from
    // GetImageImpl.
    Assert(m_image == nullptr);
    m_image = std::move(image);
}

CRect CImageDocumentLight::GetCommonBounds(ImageType from, ImageType to)
{
    Assert(&Image(from) == &Image(to));
    return m_image->Bounds();
}
