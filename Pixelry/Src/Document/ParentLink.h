#pragma once

#include "ImageDocumentCommon.h"
#include "ImageTransformation.h"

// Ties a sub-document to the document that it was cut from, and converts coordinates between them. Every conversion
// passes through the black-and-white pages of both.
class CParentLink {
public:
    // The sub-document's page is the crop rectangle of the parent's, turned and then mirrored.
    CParentLink(CImageDocumentCommon& subDocument, CImageDocumentCommon& parent, const CRect& crop,
                const CImageTransformation& transformation);
    CParentLink(const CParentLink&) = delete;
    CParentLink& operator=(const CParentLink&) = delete;
    ~CParentLink();

    // The sub-document's page has been turned, and then mirrored, once more.
    void Follow(const CImageTransformation& edit);

    void ToParent(ImageType from, ImageType to, CPoint& point) const;
    void ToParent(ImageType from, ImageType to, CRect& rect) const;
    void ToParent(ImageType from, ImageType to, CArray<CRect>& rects) const;
    void FromParent(ImageType from, ImageType to, CPoint& point) const;
    void FromParent(ImageType from, ImageType to, CRect& rect) const;
    void FromParent(ImageType from, ImageType to, CArray<CRect>& rects) const;

private:
    CSize PageSize() const;

    // The sub-document's page as it lies in the parent's.
    CRect Area() const;

    CRect TurnToParent(const CRect& rect) const;
    CRect TurnFromParent(CRect rect) const;

    CImageDocumentCommon& m_subDocument;
    KestComPtr<CImageDocumentCommon> m_parent;
    CPoint m_origin;
    CImageTransformation m_transformation;
};
