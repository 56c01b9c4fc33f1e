// The factories that measure run-length lines and filter their dust.

#include "PumpFactories.h"

#include "FactoryTools.h"
#include "FilterDustPump.h"
#include "PointsFilterPump.h"

namespace {

void AssertRunLengthLines(const CPageLayout& layout)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.HasValidSize());
}

// The filter factories need the height because they clip rectangles to the page; the measuring
// ones do without this check.
void AssertRunLengthPage(const CPageLayout& layout)
{
    AssertRunLengthLines(layout);
    Assert(layout.IsHeightKnown());
}

// Drops rectangles that lie wholly off the page, so the result can be empty. On a page 100 wide,
// one from 80 to 120 ends at 100.
CArray<CRect> ClipRects(std::span<const CRect> rects, CSize size)
{
    CArray<CRect> clipped;
    for (const CRect& rect : rects) {
        if (const CRect common = IntersectRect(rect, CRect::OfSize(size)); !common.IsEmpty())
            clipped.Add(common);
    }
    return clipped;
}

} // namespace

std::unique_ptr<CCalculateSkewPump> CreateCalculateSkewPump(const CPageLayout& layout, SkewMeasuringFlags flags)
{
    AssertRunLengthLines(layout);
    return std::make_unique<CCalculateSkewPump>(layout.Width, layout.Height, layout.Resolution, flags);
}

std::unique_ptr<CCalcDustAreaPump> CreateCalcDustAreaPump(const CPageLayout& layout)
{
    AssertRunLengthLines(layout);
    return std::make_unique<CCalcDustAreaPump>(layout.Width, layout.Resolution);
}

std::unique_ptr<CPump> CreateDustFilterPump(const CPageLayout& layout, int dustArea)
{
    return CreateAreaDustFilterPump(layout, dustArea, std::array{CRect::OfSize(layout.Size())}, {});
}

std::unique_ptr<CPump> CreateAreaDustFilterPump(const CPageLayout& layout, int dustArea,
                                                std::span<const CRect> included, std::span<const CRect> excluded)
{
    AssertRunLengthPage(layout);
    Assert(dustArea >= 0);
    // Null stands for no filtering, so callers must expect it. The rectangles are not looked at in
    // this case.
    if (dustArea == 0)
        return nullptr;
    const CArray<CRect> includedOnPage = ClipRects(included, layout.Size());
    const CArray<CRect> excludedOnPage = ClipRects(excluded, layout.Size());
    // Excluded rectangles may all vanish in clipping, but at least one included rectangle must
    // reach the page.
    Assert(!includedOnPage.IsEmpty());

    // Single points go from the whole page, whatever the rectangles. A speck filter over the whole page takes them too,
    // as they are specks of one pixel that touch no other.
    const bool isWholePage = excludedOnPage.IsEmpty()
                             && std::ranges::find(includedOnPage, CRect::OfSize(layout.Size())) != includedOnPage.end();
    // An area of 1 takes the points filter alone. An area of 5 takes the speck filter alone on a
    // whole page, and otherwise both, points first. Two included halves that together cover the
    // page do not count as whole, since one rectangle must equal it.
    auto filters = std::make_unique<CCompoundPump>();
    if (dustArea == 1 || !isWholePage)
        filters->Emplace<CPointsFilterPump>(layout.Width);
    if (dustArea > 1)
        filters->Emplace<CFilterDustPump>(layout.Width, includedOnPage, excludedOnPage, dustArea);
    return filters;
}

// Gives the same null as a dust area of 0, but still checks the layout.
std::unique_ptr<CPump> CreateNullFilterPump(const CPageLayout& layout)
{
    AssertRunLengthPage(layout);
    return nullptr;
}
