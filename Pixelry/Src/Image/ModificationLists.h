#pragma once

#include "Common.h"
#include "IImageModification.h"

// What an IImageModification holds, in the pixels of the image that it is applied to.
struct CModificationLists {
    CArray<CRect> CutBoxes; // one at least
    rational Zoom = 1;
    CArray<CRect> InvertBoxes;
    CArray<CRectWithValue> PaintBoxes;
    CArray<CRectWithValue> ListD;     // repaints dark points
    CArray<CRectWithValue> ListE;     // repaints light points
    CArray<CRectWithValue> ListF;     // erases words
    CArray<CRectWithTwoValues> ListG; // filters dust

    // The bounding rectangle of the cut boxes.
    CRect Region() const;

    // The entries of list F or G whose rectangle meets a cut box.
    template<class Entry>
    CArray<Entry> KeepThoseInCut(const CArray<Entry>& entries) const;
};

// No rectangle of any list is empty or reaches outside the bounds.
void AssertInside(const CModificationLists& lists, const CRect& imageBounds);

// Null is the modification that changes nothing, and no cut box becomes the whole image. A rectangle that is not
// inside, and a zoom with a term below 1, are assertions. It may be the host's own object, so it is called on the
// host's heap.
CModificationLists FetchModification(IImageModification* modification, const CRect& imageBounds);
