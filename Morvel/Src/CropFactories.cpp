// The factories that crop and pad a page, and those that apply boxes to it.

#include "PumpFactories.h"

#include "ColorBoxesPumps.h"
#include "ColorFormulas.h"
#include "ExpandHeightPumps.h"
#include "ExpandPump.h"
#include "FactoryTools.h"
#include "FilterLinesPumps.h"
#include "GuillotinePump.h"
#include "RLEBoxesPumps.h"
#include "RLELinePumps.h"

namespace {

// A guillotine or an expansion of one axis.
using CAxisFactory = std::unique_ptr<CPump> (*)(CPageLayout& layout, int before, int after);

// Crops one axis to a range that may reach beyond the page on either side: the part within the
// page is cut out, and the rest is added as padding. For a size of 100, the range 20 to 120 keeps
// 20 to 100 and then adds 20 at the end, while -10 to 120 cuts nothing and adds 10 and 20.
std::unique_ptr<CPump> CreateCropPump(CPageLayout& layout, int begin, int end, int size, CAxisFactory createGuillotine,
                                      CAxisFactory createExpansion)
{
    // The range has to share at least one row or column with the page, or the guillotine would get
    // an empty range.
    Assert(begin < end && begin < size && end >= 1);
    // The final size is checked before either factory changes the layout.
    CheckGrownSize(int64_t{end} - begin);
    auto steps = std::make_unique<CCompoundPump>();
    // The guillotine goes first, as each factory updates the layout that the next one reads. The
    // expansion thus starts from the size that is left.
    steps->AddChild(createGuillotine(layout, std::max(begin, 0), std::min(end, size)));
    steps->AddChild(createExpansion(layout, std::max(-begin, 0), std::max(end - size, 0)));
    return NullIfEmpty(std::move(steps));
}

CArray<COLORREF> ConvertColorsToYCC(std::span<const COLORREF> colors)
{
    CArray<COLORREF> converted(colors);
    std::ranges::transform(colors, converted.begin(), RGBToYCCColor);
    return converted;
}

} // namespace

std::unique_ptr<CPump> CreateColumnGuillotinePump(CPageLayout& layout, int left, int right)
{
    AssertWorkingLines(layout);
    Assert(left >= 0 && left < right && right <= layout.Width);
    // The layout takes the new width at once, while the pump still needs the old one to know how
    // long its input lines are.
    const int width = std::exchange(layout.Width, right - left);
    // Within the asserted limits, an equal width means that left is 0 and right is the page's
    // edge.
    if (layout.Width == width)
        return nullptr;
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEGuillotinePump>(width, left, right);
    // Pixels become bytes here. At 3 bytes a pixel, columns 10 to 50 of 100 are bytes 30 to 150 of
    // 300.
    const int pixelBytes = GetPixelBytes(layout.ColorType);
    return std::make_unique<CGuillotinePump>(left * pixelBytes, right * pixelBytes, width * pixelBytes);
}

std::unique_ptr<CPump> CreateColumnExpandPump(CPageLayout& layout, int addedLeft, int addedRight)
{
    AssertWorkingLines(layout);
    Assert(addedLeft >= 0 && addedRight >= 0);
    const int width = std::exchange(layout.Width, CheckGrownSize(int64_t{layout.Width} + addedLeft + addedRight));
    // Neither addition is negative, so the width stays the same only when both are zero.
    if (layout.Width == width)
        return nullptr;
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEExpandPump>(addedLeft, addedRight, width);
    const int pixelBytes = GetPixelBytes(layout.ColorType);
    return std::make_unique<CExpandPump>(addedLeft * pixelBytes, addedRight * pixelBytes, width * pixelBytes,
                                         GetWhitePixel(layout.ColorType));
}

std::unique_ptr<CPump> CreateColumnCropPump(CPageLayout& layout, int left, int right)
{
    // The old width is passed by value, so the padding on the right is still measured from it
    // after the guillotine has changed the layout.
    return CreateCropPump(layout, left, right, layout.Width, CreateColumnGuillotinePump, CreateColumnExpandPump);
}

std::unique_ptr<CPump> CreateRowGuillotinePump(CPageLayout& layout, int top, int bottom)
{
    AssertWorkingLines(layout);
    Assert(top >= 0 && top < bottom && bottom <= layout.Height);
    const int height = std::exchange(layout.Height, bottom - top);
    if (layout.Height == height)
        return nullptr;
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEFilterLinesPump>(top, bottom);
    // Cutting rows leaves the width alone, so the layout still gives the size of an input line.
    return std::make_unique<CColorFilterLinesPump>(top, bottom, layout.Width, GetPixelBytes(layout.ColorType));
}

std::unique_ptr<CPump> CreateRowExpandPump(CPageLayout& layout, int addedTop, int addedBottom)
{
    AssertWorkingPage(layout);
    Assert(addedTop >= 0 && addedBottom >= 0);
    // The pump gets the old height, because it has to pass on that many lines before it adds those
    // below.
    const int height = std::exchange(layout.Height, CheckGrownSize(int64_t{layout.Height} + addedTop + addedBottom));
    if (layout.Height == height)
        return nullptr;
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEExpandHeightPump>(addedTop, addedBottom, height);
    return std::make_unique<CExpandHeightPump>(addedTop, addedBottom, layout.Width, height,
                                               GetWhitePixel(layout.ColorType));
}

std::unique_ptr<CPump> CreateRowCropPump(CPageLayout& layout, int top, int bottom)
{
    return CreateCropPump(layout, top, bottom, layout.Height, CreateRowGuillotinePump, CreateRowExpandPump);
}

std::unique_ptr<CPump> CreateCutBoxesPump(CPageLayout& layout, std::span<const CRect> boxes)
{
    AssertWorkingLines(layout);
    Assert(!boxes.empty());
    // A single box that covers the page exactly leaves nothing to crop or to whiten.
    if (boxes.size() == 1 && boxes.front() == CRect::OfSize(layout.Size()))
        return nullptr;

    // The page is first cropped to the bounding rectangle, rows before columns, so that columns
    // are cut only from the rows that remain. Both calls update the layout, and the pump for the
    // boxes is made for the cropped page.
    const CRect bounds = GetRectsUnion(boxes);
    auto steps = std::make_unique<CCompoundPump>();
    steps->AddChild(CreateRowCropPump(layout, bounds.top, bounds.bottom));
    steps->AddChild(CreateColumnCropPump(layout, bounds.left, bounds.right));

    // The boxes must follow the crop into its coordinates. With bounds starting at column 30 and
    // row 40, a box at 35, 40 moves to 5, 0. The caller's boxes stay as they are, since a copy is
    // moved.
    CArray<CRect> movedBoxes(boxes);
    OffsetRects(movedBoxes, -bounds.left, -bounds.top);
    if (layout.ColorType == ImageColorType::RLE)
        steps->Emplace<CRLECutBoxesPump>(layout, movedBoxes);
    else
        steps->Emplace<CColorCutBoxesPump>(layout, movedBoxes);
    return steps;
}

std::unique_ptr<CPump> CreatePaintBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes,
                                            std::span<const COLORREF> colors)
{
    AssertWorkingPage(layout);
    Assert(boxes.size() == colors.size());
    if (boxes.empty())
        return nullptr;
    // Run-length lines take black and white only, which the constructor of this pump asserts.
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEPaintBoxesPump>(layout, boxes, colors);
    // The colours are given as RGB, so they are converted to match the pixels of a YCC page.
    if (layout.ColorType == ImageColorType::YCC)
        return std::make_unique<CColorPaintBoxesPump>(layout, boxes, ConvertColorsToYCC(colors));
    return std::make_unique<CColorPaintBoxesPump>(layout, boxes, colors);
}

std::unique_ptr<CPump> CreateInvertBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes)
{
    AssertWorkingPage(layout);
    if (boxes.empty())
        return nullptr;
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEInvertBoxesPump>(layout, boxes);
    return std::make_unique<CColorInvertBoxesPump>(layout, boxes);
}

CRect GetRectsUnion(std::span<const CRect> rects)
{
    // An empty span gives back this default rectangle.
    CRect bounds;
    for (const CRect& rect : rects)
        bounds = UnionRect(bounds, rect);
    return bounds;
}

void OffsetRects(std::span<CRect> rects, int dx, int dy)
{
    for (CRect& rect : rects)
        rect.Offset(dx, dy);
}
