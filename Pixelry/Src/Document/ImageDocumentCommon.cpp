#include "ImageDocumentCommon.h"

#include "ImageHeapSwitcher.h"
#include "PumpFactories.h"

using enum ImageType;

namespace {

// Each rectangle on its own, and every piece that it falls into keeps its values.
template<class Entry>
void ConvertEntries(CImageDocumentCommon& document, ImageType to, CArray<Entry>& entries)
{
    CArray<Entry> converted;
    for (const Entry& entry : entries) {
        CArray<CRect> pieces{entry.Rect};
        document.ConvertRectsImpl(DeskewedBilevel, to, pieces, Clipping::Clip);
        for (const CRect& piece : pieces)
            converted.Add(entry).Rect = piece;
    }
    entries = std::move(converted);
}

void ConvertCutBoxes(CImageDocumentCommon& document, ImageType to, CArray<CRect>& boxes)
{
    const CRect page = document.Image(to).Bounds();
    const CRect bounds = GetRectsUnion(boxes);

    // The rounding of the shears must not cost an uncut page its edges.
    if (boxes.Size() == 1 && bounds == document.Image(DeskewedBilevel).Bounds()) {
        boxes = {page};
        return;
    }

    document.ConvertRectsImpl(DeskewedBilevel, to, boxes, Clipping::Clip);
    if (boxes.IsEmpty()) {
        CPoint corner = bounds.TopLeft();
        document.ConvertPointImpl(DeskewedBilevel, to, corner, Clipping::None);
        const int x = std::clamp(corner.x, 0, page.right - 1);
        const int y = std::clamp(corner.y, 0, page.bottom - 1);
        boxes.Add({x, y, x + 1, y + 1});
    }
}

} // namespace

bool CImageDocumentCommon::IsSkewReliable()
{
    const CImageHeapSwitcher scope;
    return Parameters().IsSkewReliable;
}

rational CImageDocumentCommon::GetSkewSlope()
{
    const CImageHeapSwitcher scope;
    return SkewSlope();
}

IImage* CImageDocumentCommon::GetImage(ImageType type)
{
    const CImageHeapSwitcher scope;
    Assert(IsValidImageType(type));
    return GetImageImpl(type);
}

int CImageDocumentCommon::ProcessAreas(const CArray<CRect>& areas, const CArray<CRect>& excluded, DustFlags flags)
{
    const CImageHeapSwitcher scope;
    Assert(!areas.IsEmpty());
    for (const CArray<CRect>* list : {&areas, &excluded}) {
        for (const CRect& rect : *list)
            AssertInsideDeskewedPage(rect);
    }
    return GetAreasDustArea(areas, excluded, DeskewedBilevel, HasAll(flags, DustFlags::Inverted));
}

void CImageDocumentCommon::ConvertRects(ImageType from, ImageType to, CArray<CRect>* rects)
{
    const CImageHeapSwitcher scope;
    Assert(IsValidImageType(from) && IsValidImageType(to) && rects != nullptr);
    if (rects->IsEmpty())
        return;
    CArray<CRect> converted = *rects;
    ConvertRectsImpl(from, to, converted, Clipping::Clip);
    HandToHost(converted, *rects);
}

void CImageDocumentCommon::ConvertRect(ImageType from, ImageType to, CRect* rect)
{
    const CImageHeapSwitcher scope;
    Assert(IsValidImageType(from) && IsValidImageType(to) && rect != nullptr);
    if (!rect->IsEmpty())
        ConvertRectImpl(from, to, *rect, Clipping::Clip);
}

void CImageDocumentCommon::ConvertPoint(ImageType from, ImageType to, CPoint* point)
{
    const CImageHeapSwitcher scope;
    Assert(IsValidImageType(from) && IsValidImageType(to) && point != nullptr);
    ConvertPointImpl(from, to, *point, Clipping::None);
}

void CImageDocumentCommon::DetectTextColors(const CArray<CRectWithValue>& words, CArray<COLORREF>* textColors,
                                            CArray<COLORREF>* backgroundColors)
{
    const CImageHeapSwitcher scope;
    Assert(!words.IsEmpty() && textColors != nullptr && backgroundColors != nullptr);
    for (const CRectWithValue& word : words)
        AssertInsideDeskewedPage(word.Rect);

    const CAreaColors colors = DetectAreaColors(words, DeskewedBilevel);
    Assert(colors.Text.Size() == words.Size() && colors.Background.Size() == words.Size());
    HandToHost(colors.Text, *textColors);
    HandToHost(colors.Background, *backgroundColors);
}

bool CImageDocumentCommon::HasSourceImageInfo()
{
    const CImageHeapSwitcher scope;
    return m_hasSourceInfo;
}

ISourceImageInfo* CImageDocumentCommon::GetSourceImageInfo()
{
    const CImageHeapSwitcher scope;
    return &m_sourceInfo;
}

CImage& CImageDocumentCommon::Image(ImageType type)
{
    CImage* const image = GetImageImpl(type);
    Assert(image != nullptr);
    return *image;
}

CModificationLists CImageDocumentCommon::ConvertModificationLists(CModificationLists lists, ImageType to)
{
    ConvertCutBoxes(*this, to, lists.CutBoxes);
    ConvertRectsImpl(DeskewedBilevel, to, lists.InvertBoxes, Clipping::Clip);
    for (CArray<CRectWithValue>* list : {&lists.PaintBoxes, &lists.ListD, &lists.ListE, &lists.ListF})
        ConvertEntries(*this, to, *list);
    ConvertEntries(*this, to, lists.ListG);
    return lists;
}

void CImageDocumentCommon::AssertInsideDeskewedPage(const CRect& rect)
{
    Assert(!rect.IsEmpty() && Image(DeskewedBilevel).Bounds().Contains(rect));
}
