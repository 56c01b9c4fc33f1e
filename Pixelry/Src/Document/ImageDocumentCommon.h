#pragma once

#include "IImageDocument.h"
#include "Image.h"
#include "KestComObject.h"
#include "ModificationLists.h"
#include "NotifySource.h"
#include "SourceImageInfo.h"
#include "Undoable.h"

// With Clip, the input of a conversion must lie inside its image, and the result is brought inside the other.
enum class Clipping { None, Clip };

struct CAreaColors {
    CArray<COLORREF> Text;
    CArray<COLORREF> Background;
};

// What is known of the black-and-white page.
struct CPageAnalysis {
    CKestImageParameters Parameters;
    rational SkewSlope; // the tangent that the correction really uses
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

    bool IsSkewReliable() final;
    rational GetSkewSlope() final;
    IImage* GetImage(ImageType type) final;
    int ProcessAreas(const CArray<CRect>& areas, const CArray<CRect>& excluded, DustFlags flags) final;
    void CreateSubDocument(const CArray<CRect>& areas, const CArray<CRectWithValue>& paintBoxes, ImageRotation rotation,
                           SubDocumentFlags flags, IImageDocument** subDocument) final;
    void ExportAreas(const CUnicodeString& fileName, const CArray<CRect>& areas,
                     const CArray<CRectWithValue>& paintBoxes, IPrepareImageMode* mode) final;
    void ConvertRects(ImageType from, ImageType to, CArray<CRect>* rects) final;
    void ConvertRect(ImageType from, ImageType to, CRect* rect) final;
    void ConvertPoint(ImageType from, ImageType to, CPoint* point) final;
    void DetectTextColors(const CArray<CRectWithValue>& words, CArray<COLORREF>* textColors,
                          CArray<COLORREF>* backgroundColors) final;
    bool HasSourceImageInfo() final;
    ISourceImageInfo* GetSourceImageInfo() final;

    // The rest is for the component itself.

    virtual void ConvertRectsImpl(ImageType from, ImageType to, CArray<CRect>& rects, Clipping clipping) = 0;
    virtual void ConvertRectImpl(ImageType from, ImageType to, CRect& rect, Clipping clipping) = 0;
    virtual void ConvertPointImpl(ImageType from, ImageType to, CPoint& point, Clipping clipping) = 0;

    // Null only for a preview that the document lacks.
    virtual CImage* GetImageImpl(ImageType type) = 0;

    // The image must exist.
    CImage& Image(ImageType type);

    const CKestImageParameters& Parameters() const { return m_analysis.Parameters; }
    rational SkewSlope() const { return m_analysis.SkewSlope; }

    // Null when the document has no source record.
    const SourceImageInfoRecord* SourceRecord() const { return m_hasSourceInfo ? &m_sourceInfo.Record() : nullptr; }

    // The rectangles of these two are those of the image of the given type.

    // The dust area in the areas of the black-and-white page, with the excluded rectangles filled black.
    int GetAreasDustArea(std::span<const CRect> areas, std::span<const CRect> excluded, ImageType type, bool invert);

    // A pair of RGB colours for each word.
    CAreaColors DetectAreaColors(std::span<const CRectWithValue> words, ImageType type);

    // From the deskewed black-and-white image to a stored page. A cut that would keep nothing of that page keeps the
    // pixel nearest to it.
    CModificationLists ConvertModificationLists(CModificationLists lists, ImageType to);

protected:
    bool HasSubDocuments() const { return m_liveSubDocuments > 0; }

    CPageAnalysis m_analysis;
    CSourceImageInfo m_sourceInfo;
    bool m_hasSourceInfo = false;

private:
    friend class CParentLink;

    void AssertInsideDeskewedPage(const CRect& rect);

    int m_liveSubDocuments = 0;
};
