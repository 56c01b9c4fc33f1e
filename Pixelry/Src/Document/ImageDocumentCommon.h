#pragma once

#include "IImageDocument.h"
#include "KestComObject.h"
#include "NotifySource.h"
#include "SourceImageInfo.h"
#include "Undoable.h"

class CImage;

// With Clip, the input of a conversion must lie inside its image, and the result is brought inside the other.
enum class Clipping { None, Clip };

struct CAreaColors {
    CArray<COLORREF> Text;
    CArray<COLORREF> Background;
};

// What the document over a file and the light document have in common.
class CImageDocumentCommon : public KestATL::CKestComObjectRoot,
                             public KestATL::CNotifySourceImpl<IImageDocument, IImageDocumentNotification>,
                             public KestATL::CUndoableImpl {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IImageDocument, IUndoable>;

    int AddRef() override = 0;
    int Release() override = 0;
    IKestUnknown* QueryInterface(const GUID& identifier) override = 0;

    virtual void ConvertRectsImpl(ImageType from, ImageType to, CArray<CRect>& rects, Clipping clipping) = 0;
    virtual void ConvertRectImpl(ImageType from, ImageType to, CRect& rect, Clipping clipping) = 0;
    virtual void ConvertPointImpl(ImageType from, ImageType to, CPoint& point, Clipping clipping) = 0;

    // Null only for a preview that the document lacks.
    virtual CImage* GetImageImpl(ImageType type) = 0;

    // The record of the black-and-white page, and the tangent that its correction really uses.
    const CKestImageParameters& Parameters() const;
    rational SkewSlope() const;

    // The rectangles of these two are those of the image of the given type.

    // The largest speck in the areas of the black-and-white page, with the excluded rectangles filled black.
    int GetAreasDustArea(std::span<const CRect> areas, std::span<const CRect> excluded, ImageType type, bool invert);

    // A pair of RGB colours for each word.
    CAreaColors DetectAreaColors(std::span<const CRectWithValue> words, ImageType type);
};
