#pragma once

#include "ImageDocumentCommon.h"
#include "ImageTransformation.h"

// Where a sub-document's page lies in its parent's black-and-white page. The page is an area there, turned and then
// mirrored, and zoomed. Cuts of a zoomed page may put its corner between the parent's pixels.
struct CPlacement {
    rational Left;
    rational Top;
    rational Scale = 1; // the parent's pixels for one of the page's
    CImageTransformation Transformation;
};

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

    const CPlacement& Placement() const { return m_placement; }
    void Place(const CPlacement& placement) { m_placement = placement; }

    // The sub-document's page has been turned, and then mirrored, once more.
    void Follow(const CImageTransformation& edit);

    // Where the sub-document's page will lie once that part of it has become its page, zoomed.
    CPlacement PlacementOfPart(const CRect& part, rational zoom) const;

    void ToParent(ImageType from, ImageType to, CPoint& point) const;
    void ToParent(ImageType from, ImageType to, CRect& rect) const;
    void ToParent(ImageType from, ImageType to, CArray<CRect>& rects) const;
    void FromParent(ImageType from, ImageType to, CPoint& point) const;
    void FromParent(ImageType from, ImageType to, CRect& rect) const;
    void FromParent(ImageType from, ImageType to, CArray<CRect>& rects) const;

private:
    CSize PageSize() const;

    // The sub-document's page as it lies in the parent's, with the pixels that it touches.
    CRect Area() const;

    CPoint PointToParent(CPoint point) const;
    CPoint PointFromParent(CPoint point) const;
    CRect TurnToParent(const CRect& rect) const;
    CRect TurnFromParent(const CRect& rect) const;

    CImageDocumentCommon& m_subDocument;
    KestComPtr<CImageDocumentCommon> m_parent;
    CPlacement m_placement;
};
