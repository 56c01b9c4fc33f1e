// The measurement of dust within areas of a document.

#include "ImageDocumentCommon.h"
#include "PumpFactories.h"
#include "Region.h"
#include "RenderingChain.h"
#include "StandardPumps.h"

#include <functional>

using enum ImageType;

namespace {

// The rows between two bands are shared out between them.
CArray<CRect> CloseGaps(CArray<CRect> bands)
{
    // Neighbours meet halfway: rows 0 to 10 and 14 to 20 become 0 to 12 and 12 to 20.
    for (int i = 1; i < bands.Size(); ++i)
        bands[i - 1].bottom = bands[i].top = (bands[i - 1].bottom + bands[i].top) / 2;
    return bands;
}

// Not clipped: the corners that deskewing adds lie outside the page.
CArray<CRect> ConvertDeskewedRegion(CImageDocumentCommon& document, const CRegion& region)
{
    CArray<CRect> bands = region;
    document.ConvertRectsImpl(DeskewedBilevel, Bilevel, bands, Clipping::None);
    return bands;
}

CArray<CRect> ConvertEach(CImageDocumentCommon& document, std::span<const CRect> rects, ImageType type)
{
    CArray<CRect> converted;
    for (const CRect& rect : rects) {
        // A deskewed rectangle may turn into several bands, so the result need not match the input
        // one to one.
        if (type == DeskewedBilevel)
            converted.Append(ConvertDeskewedRegion(document, CRegion(rect)));
        else
            document.ConvertRectImpl(type, Bilevel, converted.Add(rect), Clipping::Clip);
    }
    return converted;
}

CArray<CRect> ClipRects(CArray<CRect> rects, const CRect& bounds)
{
    for (CRect& rect : rects)
        rect = IntersectRect(rect, bounds);
    rects.RemoveIf(std::mem_fn(&CRect::IsEmpty));
    return rects;
}

int MeasureDustArea(const CImage& page, std::span<const CRect> areas, const CArray<CRect>& excluded, bool invert)
{
    constexpr int SinglePixels = 1;
    const CRect region = GetRectsUnion(areas);
    // Only the region around the areas is read, so parts of the excluded boxes beyond it are cut
    // off.
    const CArray<CRect> blackBoxes = ClipRects(excluded, region);

    CRenderingChain chain(page, region, ImageColorType::RLE);
    CPageLayout& layout = chain.Layout();
    // Inversion comes before the painting, or the black boxes would turn white.
    if (invert)
        chain << CreateInvertPump(layout);
    chain << CreateCutBoxesPump(layout, chain.ToRegion(areas));
    // The excluded boxes become solid black before the filter and the count, so specks inside them
    // no longer stand alone as dust.
    chain << CreatePaintBoxesPump(layout, chain.ToRegion(blackBoxes), CArray<COLORREF>(blackBoxes.Size(), BlackColor));
    chain << CreateDustFilterPump(layout, SinglePixels);

    auto pump = CreateCalcDustAreaPump(layout);
    // Moving the pointer does not move the pump, so this reference stays valid while the chain
    // lives, and the area is read from it after the run.
    CCalcDustAreaPump& dust = *pump;
    chain << std::move(pump) << std::make_unique<CNullPump>();
    chain.Run();
    return dust.GetDustArea();
}

} // namespace

int CImageDocumentCommon::GetAreasDustArea(std::span<const CRect> areas, std::span<const CRect> excluded,
                                           ImageType type, bool invert)
{
    const CImage& page = Image(Bilevel);
    Assert(!areas.empty() && page.GetLineColorType() == ImageColorType::RLE);

    // Deskewed areas are converted together as one region, so overlapping ones count once, and the
    // gaps between the resulting bands are closed. Clipping to the page comes last, after the
    // bands have met.
    const CArray<CRect> pageAreas =
        ClipRects(type == DeskewedBilevel ? CloseGaps(ConvertDeskewedRegion(*this, CRegion(areas)))
                                          : ConvertEach(*this, areas, type),
                  page.Bounds());

    // The corners that deskewing adds lie outside the page.
    if (pageAreas.IsEmpty())
        return 0;

    // The stored figure is for the page as a whole, so it serves only when one area covers the
    // page, nothing is excluded and nothing is inverted. If it was not measured yet, the page is
    // measured here, and the result is not stored.
    const bool isWholePage = pageAreas.Size() == 1 && pageAreas.First() == page.Bounds() && excluded.empty();
    if (isWholePage && !invert && Parameters().DustArea != CKestImageParameters::UnmeasuredDustArea)
        return Parameters().DustArea;
    return MeasureDustArea(page, pageAreas, ConvertEach(*this, excluded, type), invert);
}
