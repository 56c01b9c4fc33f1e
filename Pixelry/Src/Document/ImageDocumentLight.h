#pragma once

#include "ImageDocumentCommon.h"

// The document over one black-and-white image in the host's memory, which serves as every type but the preview. It has
// no file, no skew and no parent, and cannot be edited.
class CImageDocumentLight : public CImageDocumentCommon {
public:
    // A new document gets one of these, once.
    void AttachBitmap(HANDLE bitmap, const CResolution& resolution);
    void AttachMemoryImage(const MemoryImageDescription& description, const void* buffer);
    void AttachCallbackImage(const MemoryImageDescription& description, IMemoryImageCallback* callback);

    bool HasBinarizedCopy() final { return false; }
    bool IsReadOnly() final { return true; }
    bool IsModified() final { return false; }
    void GetTransformation(TransformFlags* flags, ImageRotation* rotation) final;

    void ChangeResolution(int) final { GenAssert(); }
    void Transform(ImageRotation, TransformFlags) final { GenAssert(); }
    void Modify(IImageModification*) final { GenAssert(); }
    void Save() final { GenAssert(); }
    void ConvertRectsToParent(ImageType, ImageType, CArray<CRect>*) final { GenAssert(); }
    void ConvertRectToParent(ImageType, ImageType, CRect*) final { GenAssert(); }
    void ConvertPointToParent(ImageType, ImageType, CPoint*) final { GenAssert(); }
    void ConvertRectsFromParent(ImageType, ImageType, CArray<CRect>*) final { GenAssert(); }
    void ConvertRectFromParent(ImageType, ImageType, CRect*) final { GenAssert(); }
    void ConvertPointFromParent(ImageType, ImageType, CPoint*) final { GenAssert(); }

    // These only check.
    void ConvertRectsImpl(ImageType from, ImageType to, CArray<CRect>& rects, Clipping clipping) final;
    void ConvertRectImpl(ImageType from, ImageType to, CRect& rect, Clipping clipping) final;
    void ConvertPointImpl(ImageType from, ImageType to, CPoint& point, Clipping clipping) final;

    CImage* GetImageImpl(ImageType type) final;

private:
    void Attach(std::unique_ptr<CImage> image);

    // Both types must have the image.
    CRect GetCommonBounds(ImageType from, ImageType to);

    std::unique_ptr<CImage> m_image;
};

KestComPtr<CImageDocumentLight> CreateImageDocumentLight();
