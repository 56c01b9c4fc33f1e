#pragma once

#include "IImage.h"
#include "ImageFile.h"
#include "SimpleChildObject.h"

class CImageDocumentCommon;
class CPipe;

// An image of a document. It renders itself (RenderingChain.h) from the lines of its backing, which a derived class
// reads. Nothing of it changes after it is made.
class CImage : public KestATL::CSimpleChildObj<IImage> {
public:
    IImageDocument* GetImageDocument() final;
    int GetWidth() final { return m_layout.Width; }
    int GetHeight() final { return m_layout.Height; }
    int GetXResolution() final { return m_layout.Resolution.X.Numerator(); }
    int GetYResolution() final { return m_layout.Resolution.Y.Numerator(); }
    ImageColorClass GetColorClass() final { return GetColorTypeClass(m_layout.ColorType); }

    void SaveToFile(const CUnicodeString& fileName, FileFormatCode format, IImageModification* modification,
                    int reserved) final;
    int GetBitmapSize(IImageModification* modification, BitmapFlags flags) final;
    HBITMAP DrawBitmap(IImageModification* modification, BitmapFlags flags, IBitmapBandCallback* callback) final;
    void CreateBitmapInMemory(IImageModification* modification, BitmapFlags flags, IBitmapInMemory** bitmap) final;
    void TransferRLELines(const CArray<CRect>& cutBoxes, const CArray<CRectWithValue>& paintBoxes, int dustArea,
                          TransferFlags flags, IRLELinesCallback* callback) final;

    CImageDocumentCommon& Owner() const { return m_owner; }
    ImageType Role() const { return m_role; }

    // Of the whole image's lines, with the resolution in whole dots per inch.
    const CPageLayout& Layout() const { return m_layout; }
    ImageColorType GetLineColorType() const { return m_layout.ColorType; }
    CRect Bounds() const { return CRect::OfSize(m_layout.Size()); }

    // Appends the read pump and a conversion to the wanted type. Returns the layout of what leaves them.
    CPageLayout AppendReadPump(const CRect& rect, CPipe& pipe, ImageColorType wanted) const;

    // The type in which the backing delivers lines: that of the image's lines, or RGB for a page of RGB samples, which
    // a conversion to YCC and back would move. A rendering that changes nothing gives them as they are stored.
    virtual ImageColorType GetReadColorType() const { return GetLineColorType(); }

    // Delivers the lines of a rectangle within the image, in the read colour type. One beyond MaxImageSize raises
    // ERR_MORVL_CANT_PREPARE_IMAGE.
    virtual std::unique_ptr<CPump> CreateReadPump(const CRect& rect) const = 0;

    // The other image must have the same kind of backing.
    virtual bool IsSameSource(const CImage& other) const = 0;

    // The black-and-white image of the same page. Only a file's images Color and DeskewedColor have one.
    virtual CImage& GetBilevelCounterpart() const { GenAssert(); }

    // Each backing answers one of these.
    virtual CImageFile& GetImageFile() const { GenAssert(); }
    virtual const void* GetBuffer() const { GenAssert(); }
    virtual IMemoryImageCallback& GetCallback() const { GenAssert(); }
    virtual HANDLE GetBitmapHandle() const { GenAssert(); }

protected:
    // The resolution is rounded up.
    CImage(CImageDocumentCommon& owner, ImageType role, const CPageLayout& layout);

private:
    CImageDocumentCommon& m_owner;
    ImageType m_role;
    CPageLayout m_layout;
};

// An image borrows its backing, which must stay valid as long as it renders.

// For the role DeskewedColor the page is that of the owner's image DeskewedBilevel, or else that of its image Color,
// which is then straightened by the owner's skew slope as it is read.
std::unique_ptr<CImage> CreateFileImage(CImageDocumentCommon& owner, ImageType role, CImageFile& page);

// The host's images must be black and white.
std::unique_ptr<CImage> CreateMemoryImage(CImageDocumentCommon& owner, ImageType role,
                                          const MemoryImageDescription& description, const void* buffer);
std::unique_ptr<CImage> CreateMemoryCallbackImage(CImageDocumentCommon& owner, ImageType role,
                                                  const MemoryImageDescription& description,
                                                  IMemoryImageCallback* callback);
std::unique_ptr<CImage> CreateBitmapImage(CImageDocumentCommon& owner, ImageType role, HANDLE bitmap,
                                          const CResolution& resolution);
