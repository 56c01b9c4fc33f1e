/*
 * Takes over everything that a modification object holds and brings it into a form that the rest
 * of the code can rely on: at least one cut box, valid zoom terms, and no rectangle that is empty
 * or outside the image. Region and KeepThoseInCut then work on these lists alone, without calling
 * the object again.
 */
#include "ModificationLists.h"

#include "ImageHeapSwitcher.h"
#include "PumpFactories.h"

#include <numeric>

namespace {

// Goes down the page and keeps, for each column, the lowest bottom edge of the boxes that have begun. So the time grows
// with the sum of the two lists, not with their product.
CArray<bool> FindThoseMeeting(std::span<const CRect> rects, CArray<CRect> boxes)
{
    const CRect bounds = GetRectsUnion(boxes);
    // A column that no box has reached holds the top of the bounds, which stands for nothing
    // covered.
    CArray<int> coveredDownTo(bounds.Width(), bounds.top);
    const auto columnsOf = [&](const CRect& rect) {
        const CRect inside = IntersectRect(rect, bounds);
        return std::span(coveredDownTo).subspan(inside.IsEmpty() ? 0 : inside.left - bounds.left, inside.Width());
    };

    CArray<int> byBottom(std::ssize(rects));
    std::iota(byBottom.begin(), byBottom.end(), 0);
    std::ranges::sort(byBottom, {}, [&](int index) { return rects[index].bottom; });
    std::ranges::sort(boxes, {}, &CRect::top);

    CArray<bool> isMet(std::ssize(rects));
    const CRect* box = boxes.begin();
    for (const int index : byBottom) {
        const CRect& rect = rects[index];
        // The rectangles come in order of their bottom edges, so a box that has begun for one has
        // begun for all later ones, and the box pointer never goes back.
        for (; box != boxes.end() && box->top < rect.bottom; ++box) {
            for (int& bottom : columnsOf(*box))
                bottom = std::max(bottom, box->bottom);
        }
        // Without this limit, a rectangle that starts above the bounds would count as met in
        // columns that no box has reached.
        const int top = std::max(rect.top, bounds.top);
        // A box on rows 10 to 20 meets a rectangle on rows 15 to 30, as 20 > 15. It does not meet
        // one on rows 20 to 30, so touching edges do not count.
        isMet[index] = std::ranges::any_of(columnsOf(rect), [top](int bottom) { return bottom > top; });
    }
    return isMet;
}

} // namespace

CRect CModificationLists::Region() const
{
    return GetRectsUnion(CutBoxes);
}

template<class Entry>
CArray<Entry> CModificationLists::KeepThoseInCut(const CArray<Entry>& entries) const
{
    if (entries.IsEmpty())
        return {};

    CArray<CRect> rects(entries.Size());
    std::ranges::transform(entries, rects.begin(), &Entry::Rect);
    const CArray<bool> isMet = FindThoseMeeting(rects, CutBoxes);

    CArray<Entry> kept;
    for (int i = 0; i < entries.Size(); ++i) {
        if (isMet[i])
            kept.Add(entries[i]);
    }
    return kept;
}

// The template's body is in this file, so each entry type used elsewhere needs its instantiation
// here.
template CArray<CRectWithValue> CModificationLists::KeepThoseInCut(const CArray<CRectWithValue>&) const;
template CArray<CRectWithTwoValues> CModificationLists::KeepThoseInCut(const CArray<CRectWithTwoValues>&) const;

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
        const CClientHeapSwitcher clientHeap;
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

    // This comes before the check, so the default box is checked as well, and Region never has an
    // empty list to work on.
    if (lists.CutBoxes.IsEmpty())
        lists.CutBoxes.Add(imageBounds);
    AssertInside(lists, imageBounds);
    return lists;
}
