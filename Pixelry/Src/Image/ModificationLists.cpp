#include "ModificationLists.h"

#include "PumpFactories.h"

CRect CModificationLists::Region() const
{
    return GetRectsUnion(CutBoxes);
}

void AssertInside(const CModificationLists& lists, const CRect& imageBounds)
{
    const auto isInside = [&](const CRect& rect) { return !rect.IsEmpty() && imageBounds.Contains(rect); };

    Assert(std::ranges::all_of(lists.CutBoxes, isInside) && std::ranges::all_of(lists.InvertBoxes, isInside));
    for (const CArray<CRectWithValue>* list : {&lists.PaintBoxes, &lists.ListD, &lists.ListE, &lists.ListF})
        Assert(std::ranges::all_of(*list, isInside, &CRectWithValue::Rect));
    Assert(std::ranges::all_of(lists.ListG, isInside, &CRectWithTwoValues::Rect));
}

CModificationLists FetchModification(IImageModification* modification, const CRect& imageBounds)
{
    CModificationLists lists;
    if (modification != nullptr) {
        modification->GetCutBoxes(lists.CutBoxes);
        lists.Zoom = modification->GetZoom();
        modification->GetInvertBoxes(lists.InvertBoxes);
        modification->GetPaintBoxes(lists.PaintBoxes);
        modification->GetRectListD(lists.ListD);
        modification->GetRectListE(lists.ListE);
        modification->GetRectListF(lists.ListF);
        modification->GetRectListG(lists.ListG);
    }

    // The object keeps the terms as they were given.
    Assert(lists.Zoom.Numerator() >= 1 && lists.Zoom.Denominator() >= 1);
    lists.Zoom = rational(lists.Zoom.Numerator(), lists.Zoom.Denominator());

    if (lists.CutBoxes.IsEmpty())
        lists.CutBoxes.Add(imageBounds);
    AssertInside(lists, imageBounds);
    return lists;
}
