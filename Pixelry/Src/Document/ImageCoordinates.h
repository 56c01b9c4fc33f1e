#pragma once

#include "ImageDocumentCommon.h"
#include "Region.h"
#include "SkewGeometry.h"

// Converts coordinates between the images of a document over a file. The images form a tree, and a conversion follows
// the one path between two of them, step by step, with the rounding of the pumps that make one image from the other:
//
//     DeskewedBilevel - ShearedBilevel - Bilevel - Color - DeskewedColor
//                                                    |
//                                                 Preview
//
// Both pages are deskewed by the same two shears, so the way from Color to DeskewedColor takes the two steps of the way
// from Bilevel to DeskewedBilevel, with the sizes of the grey or colour page.
class CCoordinatesConverter {
public:
    CCoordinatesConverter(CImageDocumentCommon& document, ImageType from, ImageType to);

    // A point lands where its pixel does, truncated toward zero by a scaling.
    void Convert(CPoint& point, Clipping clipping) const;
    // The bounds of where the rectangle's pixels land; an enlargement moves its edges as points.
    void Convert(CRect& rect, Clipping clipping) const;
    // The bands of exactly the pixels where the pixels of the list's region land, each row from the first of them to
    // the last, as each step gives them.
    void Convert(CArray<CRect>& rects, Clipping clipping) const;

private:
    // A scaling or one of the shears of deskewing, either way, on the edge of the tree between two images. The edge to
    // DeskewedColor has both shears.
    struct CStep {
        enum class Kind { Scaling, ColumnShear, LineShear };

        Kind What;
        ImageType From;
        ImageType To;
    };

    // Inserts the steps of one edge at the index, and answers how many.
    int AddSteps(ImageType from, ImageType to, int index);

    CSize SizeOf(ImageType type) const { return m_document.Image(type).Layout().Size(); }
    CRect BoundsOf(ImageType type) const { return CRect::OfSize(SizeOf(type)); }

    static bool IsOfColorPage(CStep step);
    // Both shears of one page, in either order.
    static bool IsOfOnePage(CStep first, CStep second);
    const CSkewGeometry& GeometryOf(CStep step) const;

    CPoint TakeStep(CStep step, CPoint point) const;
    CRect TakeStep(CStep step, const CRect& rect) const;
    CRect TakeBothShears(CStep first, const CRect& rect) const;
    void TakeStep(CStep step, CRegion& region) const;

    CImageDocumentCommon& m_document;
    rational m_slope;
    ImageType m_from;
    ImageType m_to;
    CArray<CStep> m_path;
    std::optional<CSkewGeometry> m_bilevelGeometry; // of the shears that the path takes
    std::optional<CSkewGeometry> m_colorGeometry;
};
