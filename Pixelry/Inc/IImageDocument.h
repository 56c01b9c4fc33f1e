#pragma once

#include "IImage.h"
#include "IPrepareImageMode.h"
#include "ISourceImageInfo.h"

enum class SubDocumentFlags : uint32_t {
    None = 0,
    Invert = 0x1,
    Mirror = 0x2,   // left to right, after the rotation
    KeepSkew = 0x4, // takes the parent's skew in place of measuring its own
    Unlinked = 0x8, // has no parent, and so does not hinder its edits
};

template<>
inline constexpr bool IsFlagSet<SubDocumentFlags> = true;

// A colour that could not be measured.
inline constexpr COLORREF UnknownColor = 0xFFFFFFFF;

// One page, seen as the six images of ImageType. It also answers IUndoable.
//
// A document over a file keeps that file open, and no one can write to it meanwhile. A light document stands over one
// image in the host's memory, which serves as every type but the preview; it must not be edited or saved.
class IImageDocument : public INotifySource<IImageDocumentNotification> {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D6);

    // Whether its file is a prepared one.
    virtual bool HasBinarizedCopy() = 0;

    virtual bool IsReadOnly() = 0;

    // Whether Save has anything to write: an edit, or an import that could not replace its source.
    virtual bool IsModified() = 0;

    // What the edits since the last save amount to, with the mirroring taken before the rotation. A new sub-document
    // answers what it was created with.
    virtual void GetTransformation(TransformFlags* flags, ImageRotation* rotation) = 0;

    // False when the page had too little text for a measurement to rely on.
    virtual bool IsSkewReliable() = 0;

    // The skew that the deskewed images correct, in lines for each pixel across; 0 when none was measured.
    virtual KestObjects::rational GetSkewSlope() = 0;

    // No reference is added; see IImage for how long it is valid. Null for a preview that the file lacks. The first
    // request for a sheared or deskewed image builds them, which takes time and can fail.
    virtual IImage* GetImage(ImageType type) = 0;

    // The edits. Each tells the sinks before and after, hands an event to the undo manager, and leaves the file alone
    // until Save. After a failure the document is as it was, unless the failure is that of the undo manager or of a
    // sink that is told after. The document must have no living sub-document; one whose file is read-only raises
    // ERR_IMG_CANT_MODIFY_READ_ONLY_IMAGE_DOCUMENT. Every sink that is advised when a notification starts hears it
    // once, even when sinks advise or unadvise meanwhile: one unadvised before its turn hears no more, and one advised
    // meanwhile hears the next notification.

    // Relabels the pages with a resolution of 1 dpi or more; their sizes stay, and so do their pixels as they are
    // coded, so that a JPEG page loses nothing. A grey or colour page whose resolution differs from that of the
    // black-and-white page, as a halved one does, keeps its ratio to it, in whole dots per inch; the preview keeps its
    // own. The undo gives each page its own resolution back.
    virtual void ChangeResolution(int resolution) = 0;

    virtual void Transform(ImageRotation rotation, TransformFlags flags) = 0;

    // The rectangles are those of ImageType::DeskewedBilevel. The undo event keeps a reference to the modification, and
    // a redo applies it as it is then.
    virtual void Modify(IImageModification* modification) = 0;

    // Replaces the file, which must be a prepared one, in one atomic step, and then clears the undo events. A page that
    // no edit has coded anew is saved as it is coded. After a failure the file is as it was, and the document keeps its
    // edits, its pages and its undo events. A file that is read-only or holds further pages is not replaced: that
    // raises CFileException for an edited document, and leaves one that was only imported modified. A file that
    // another document is reading is refused too.
    virtual void Save() = 0;

    // Areas. Their rectangles are those of ImageType::DeskewedBilevel, and there must be one at least.

    // The size in pixels up to which a speck in the areas counts as dust, or 0. The rows between two areas are measured
    // too, and the excluded rectangles are not. All must lie in the image.
    virtual int ProcessAreas(const KestObjects::CArray<CRect>& areas, const KestObjects::CArray<CRect>& excluded,
                             DustFlags flags) = 0;

    // Cuts the areas out of the black-and-white page into a new document, which is handed out with one reference and
    // keeps its parent alive. The paint colours must be black or white.
    virtual void CreateSubDocument(const KestObjects::CArray<CRect>& areas,
                                   const KestObjects::CArray<CRectWithValue>& paintBoxes, ImageRotation rotation,
                                   SubDocumentFlags flags, IImageDocument** subDocument) = 0;

    // Prepares the areas into a file.
    virtual void ExportAreas(const KestObjects::CUnicodeString& fileName, const KestObjects::CArray<CRect>& areas,
                             const KestObjects::CArray<CRectWithValue>& paintBoxes, IPrepareImageMode* mode) = 0;

    // Conversions of coordinates between the images, in place; both images must exist. Rectangles must lie inside their
    // image and are clipped to the other, while a point may lie anywhere. A pixel converts to the pixel where deskewing
    // puts it, and between pages of different sizes to where its point scales, rounded toward zero. A rectangle
    // converts to the bounds of where its pixels go; onto a larger page, where a pixel becomes several, its edges scale
    // as points. A list becomes the horizontal bands of the pixels where the pixels of its union go, each row from the
    // first of them to the last, so its length may change.
    virtual void ConvertRects(ImageType from, ImageType to, KestObjects::CArray<CRect>* rects) = 0;
    virtual void ConvertRect(ImageType from, ImageType to, CRect* rect) = 0;
    virtual void ConvertPoint(ImageType from, ImageType to, CPoint* point) = 0;

    // The same from an image of a sub-document to one of its parent, which it must have. They follow the sub-document's
    // own edits: turns, cuts and zooms.
    virtual void ConvertRectsToParent(ImageType from, ImageType to, KestObjects::CArray<CRect>* rects) = 0;
    virtual void ConvertRectToParent(ImageType from, ImageType to, CRect* rect) = 0;
    virtual void ConvertPointToParent(ImageType from, ImageType to, CPoint* point) = 0;

    // And back. A single rectangle must meet the part of the parent that the sub-document's page shows.
    virtual void ConvertRectsFromParent(ImageType from, ImageType to, KestObjects::CArray<CRect>* rects) = 0;
    virtual void ConvertRectFromParent(ImageType from, ImageType to, CRect* rect) = 0;
    virtual void ConvertPointFromParent(ImageType from, ImageType to, CPoint* point) = 0;

    // Replaces the contents of both arrays with one colour for each word, or UnknownColor. The words are areas inside
    // the image, whose value may be LightOnDark. A black-and-white document answers black and white.
    virtual void DetectTextColors(const KestObjects::CArray<CRectWithValue>& words,
                                  KestObjects::CArray<COLORREF>* textColors,
                                  KestObjects::CArray<COLORREF>* backgroundColors) = 0;

    virtual bool HasSourceImageInfo() = 0;

    // Never null, and no reference is added.
    virtual ISourceImageInfo* GetSourceImageInfo() = 0;

    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;

protected:
    virtual ~IImageDocument() = default;
};
