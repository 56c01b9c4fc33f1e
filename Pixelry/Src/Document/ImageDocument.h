#pragma once

#include "ImageDocumentCommon.h"
#include "ImageHeapSwitcher.h"
#include "ImageStorages.h"
#include "PageFiles.h"
#include "ParentLink.h"

#include <functional>

// The pages that a document stands on.
struct CStoredPages {
    CPageUse Bilevel;
    CPageUse Color;   // the same page when the file has no other
    CPageUse Preview; // may be none

    bool HasColorPage() const { return Color.Get() != Bilevel.Get(); }
};

// Of the stored pages but the preview, which keeps its own.
struct CPageResolutions {
    CResolution Bilevel;
    CResolution Color; // the same when the file has no other page
};

// The document over a file.
//
// Whatever changes it first builds the whole new state beside the old one (CPageState), and then commits that in a step
// which cannot fail. So after a failure the document is as it was, and what was built goes with its last use.
class CImageDocument : public CImageDocumentCommon {
public:
    // ImageDocument.cpp

    // A new document gets its pages from one of these three. A file that is not prepared gives its first page alone,
    // which must be black and white.
    void AttachFile(const CUnicodeString& fileName);

    // The temporary file is to replace the named one when the document is saved.
    void AttachImportedFile(const CUnicodeString& fileName, CTempFile preparedFile);

    // Leaves the document without a file of its own.
    void AttachImageFiles(const CUnicodeString& pagesFile);

    // In memory when the file will be small.
    CTempNameUse MakeTempFileNameForSize(int64_t estimatedBytes);

    // For a new sub-document, in this order.
    void SetTransformation(const CImageTransformation& transformation) { m_transformation = transformation; }
    void SetParent(CImageDocumentCommon& parent, const CRect& crop);

    bool HasBinarizedCopy() final;
    bool IsReadOnly() final;
    bool IsModified() final;
    void GetTransformation(TransformFlags* flags, ImageRotation* rotation) final;
    void ConvertRectsToParent(ImageType from, ImageType to, CArray<CRect>* rects) final;
    void ConvertRectToParent(ImageType from, ImageType to, CRect* rect) final;
    void ConvertPointToParent(ImageType from, ImageType to, CPoint* point) final;
    void ConvertRectsFromParent(ImageType from, ImageType to, CArray<CRect>* rects) final;
    void ConvertRectFromParent(ImageType from, ImageType to, CRect* rect) final;
    void ConvertPointFromParent(ImageType from, ImageType to, CPoint* point) final;
    void ConvertRectsImpl(ImageType from, ImageType to, CArray<CRect>& rects, Clipping clipping) final;
    void ConvertRectImpl(ImageType from, ImageType to, CRect& rect, Clipping clipping) final;
    void ConvertPointImpl(ImageType from, ImageType to, CPoint& point, Clipping clipping) final;
    CImage* GetImageImpl(ImageType type) final;

    // DocumentEdits.cpp
    void ChangeResolution(int resolution) final;
    void Transform(ImageRotation rotation, TransformFlags flags) final;
    void Modify(IImageModification* modification) final;

    // Undoes a change of resolution: each page gets its own again.
    void RestoreResolutions(const CPageResolutions& resolutions);

    // Undoes a modification with the pages from before it, with what was known of them then, and with their place in
    // the parent, if there is one.
    void RestoreModifiedPages(IImageModification& modification, const CStoredPages& pages,
                              const CPageAnalysis& analysis, const std::optional<CPlacement>& placement);

    // DocumentSave.cpp
    void Save() final;

private:
    // The scope of a call that changes the document. A sink or the undo manager may release the host's last reference
    // meanwhile, so it holds one of its own.
    class CChangeScope {
    public:
        explicit CChangeScope(CImageDocument& document)
            : m_document(&document)
        {
        }

    private:
        CImageHeapSwitcher m_heapScope;
        KestComPtr<CImageDocumentCommon> m_document;
    };

    // An image with the page that it reads.
    struct CImageSlot {
        CPageUse Page;
        std::unique_ptr<CImage> Image;
    };

    using CImageSlots = std::array<CImageSlot, ImageTypeCount>;

    struct CPageState {
        CImageSlots Slots; // the working images are not built yet
        CPageAnalysis Analysis;

        const CImage& BilevelImage() const { return *Slots[ToNumber(ImageType::Bilevel)].Image; }
    };

    using CPageWriter = std::function<void(CImage& image, const CUnicodeString& fileName)>;

    // What tells one edit from another.
    struct CEdit {
        CStoredPages NewPages;
        KestComPtr<IUndoEvent> Event;
        CImageTransformation Transformation{};
        std::optional<CPageAnalysis> Analysis{}; // none when the pages have yet to be measured
        std::optional<CRect> Part{};             // of the black-and-white page, which the new one shows zoomed
        rational Zoom = 1;
        std::optional<CPlacement> Placement{}; // in the parent, of pages that come back
    };

    // ImageDocument.cpp
    CImageSlot& Slot(ImageType type) { return m_slots[ToNumber(type)]; }
    CImageSlot MakeSlot(ImageType type, const CPageUse& page);
    CStoredPages GetStoredPages();
    CPageState MakePageState(const CStoredPages& pages);
    CPageState ReadPageState(CImageFilePages pages);
    void CommitPageState(CPageState&& state) noexcept;
    CTempNameUse MakeTempImageFileName(const CImageFile& model);
    bool IsFileReadOnly() const;

    template<class Shape>
    void ConvertWithParent(void (CParentLink::*conversion)(ImageType, ImageType, Shape&) const, ImageType from,
                           ImageType to, Shape* shape);

    // WorkingImages.cpp
    void BuildDerivedImages();
    void WriteDeskewedCopies(const CUnicodeString& shearedName, const CUnicodeString& deskewedName);

    // DocumentEdits.cpp
    void CheckEditable() const;
    CPageResolutions GetPageResolutions();
    void ChangeResolutions(const CPageResolutions& resolutions);
    CPageUse RewritePage(ImageType type, const CPageWriter& write);
    CStoredPages RewritePages(ImageType lastType, const CPageWriter& write);
    void FinishEdit(const CEdit& edit, const std::function<void()>& notify);
    std::optional<CPlacement> GetPlacement() const;

    // DocumentSave.cpp
    void WriteStoredPages(const CUnicodeString& fileName);
    void ReplaceFile(const CUnicodeString& savedFile);

    // In this order, so that each goes before what it relies on.
    std::optional<CParentLink> m_parentLink;
    CTempFileNamesStorage m_tempNames;
    CImageFileStorage m_files{m_tempNames};
    CImageSlots m_slots;

    CUnicodeString m_fileName;
    CImageTransformation m_transformation;
    bool m_hasBinarizedCopy = false;
    bool m_mustSave = false; // the file is still the one from before the import
    bool m_isModified = false;
};

KestComPtr<CImageDocument> CreateImageDocument();

constexpr TransformFlags GetTransformFlags(const CImageTransformation& transformation)
{
    return FlagIf(transformation.IsMirrored(), TransformFlags::Mirror)
           | FlagIf(transformation.IsInverted(), TransformFlags::Invert);
}

// Measures the page as the flags say; without any, the result is the default record.
CPageAnalysis ComputeImageParameters(const CImage& page, ImageParametersFlags flags);

// Whether a prepared file may take the place of this one: it may be written, and has no further page to lose.
bool MayReplaceFile(const CUnicodeString& fileName);
