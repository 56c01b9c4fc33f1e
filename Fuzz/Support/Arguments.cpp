/*
 * Turns the decisions read from a fuzzer's input into pages, resolutions, rectangles, modes and
 * changes. Sizes come first, and later choices are fitted to them, with IsAffordable and
 * MaxPagePixels holding down the work. The order of the draws is part of what an input means:
 * moving one changes how the bytes after it are read.
 */
#include "Arguments.h"

#include "ColorRef.h"

#include <cmath>

namespace {

constexpr int MaxInteger = std::numeric_limits<int32_t>::max();
constexpr int UsualRectCount = 3;
constexpr int MaxRectCount = 40;

CPixels ChoosePattern(CChoices& choices, CSize size)
{
    constexpr int MaxSlopeThousandths = 127;
    enum class Pattern { White, Text, Noise, Checks };
    CPixels page(size.cx, size.cy);
    // Drawn before the pattern and also for a white page, so each pattern uses up the same number
    // of bytes. For text it gives slopes from -0.127 to 0.128.
    const int variant = choices.Between(0, UINT8_MAX);
    switch (choices.UpTo(Pattern::Checks)) {
    case Pattern::White:
        break;
    case Pattern::Text:
        return TextPage(size.cx, size.cy, (variant - MaxSlopeThousandths) / 1000.0, variant);
    case Pattern::Noise:
        return RandomBilevelPage(size.cx, size.cy, double(variant) / UINT8_MAX, variant);
    case Pattern::Checks:
        // The square makes small sides common: variants 0 to 31 give a side of 1, and 255 gives 1
        // + 65025 / 1000 = 66.
        const int side = 1 + variant * variant / 1000;
        for (int y = 0; y < size.cy; y += side) {
            // Odd rows of checks start one side further right. The last checks may reach past the
            // page's edges, so Fill is relied on to clip them.
            for (int x = y / side % 2 * side; x < size.cx; x += 2 * side)
                page.Fill({x, y, x + side, y + side}, CPixels::Black);
        }
    }
    return page;
}

// Half of the edges lie on the bounds, or next to them.
std::pair<int, int> ChooseInterval(CChoices& choices, int begin, int end)
{
    // Needs begin < end. The first edge is at most end - 1, which leaves room for a second one
    // above it. With 0 to 10 and a first edge of 5, the second is 10, a number from 6 to 10, 6, or
    // 8. Rounding the middle up matters: for 9 and 10 it gives 10, where rounding down would make
    // the interval empty.
    const int first = choices.OneOf({begin, choices.Between(begin, end - 1), end - 1, (begin + end) / 2});
    return {first, choices.OneOf({end, choices.Between(first + 1, end), first + 1, (first + end + 1) / 2})};
}

rational ChooseZoom(CChoices& choices, CSize size)
{
    constexpr int UsualTerm = 8;
    const std::array terms{choices.Usually(1, UsualTerm, MaxInteger), choices.Usually(1, UsualTerm, MaxInteger)};
    const double zoom = double(terms[0]) / terms[1];
    const double width = std::ceil(size.cx * zoom);
    const double height = std::ceil(size.cy * zoom);
    // A zoom over the pixel budget is kept only if even the shorter side exceeds twice
    // MaxImageSize; otherwise it becomes 1. A 64 x 64 page at 8/1 has 262144 pixels and keeps its
    // zoom. The terms stay unreduced, so 2/4 is passed on as such.
    const bool isRefused = std::min(width, height) > 2 * MaxImageSize;
    return width * height <= MaxPagePixels || isRefused ? rational::unreduced(terms[0], terms[1]) : 1;
}

} // namespace

bool IsAffordable(CSize size, const CResolution& resolution)
{
    // With a braced list, std::minmax returns values and not references, so the temporaries may
    // go.
    const auto [low, high] = std::minmax({resolution.X.ToDouble(), resolution.Y.ToDouble()});
    const double pixels = double(size.cx) * size.cy;
    // The shorter side grows by this factor when pixels are made square. A 512 x 512 page at 300 x
    // 100 dpi grows from 262144 to 786432 pixels, which is over the budget of 524288. A resolution
    // of zero counts as no stretch.
    const double stretch = low > 0 ? high / low : 1;
    return pixels <= MaxPagePixels
           && (pixels * stretch <= MaxPagePixels || std::min(size.cx, size.cy) * stretch > MaxImageSize);
}

CSize ChoosePageSize(CChoices& choices)
{
    const int side = choices.OneOf({16, 64, 128, 256});
    CSize size;
    size.cx = choices.Usually(1, side, MaxImageSize);
    // The height gets what the width leaves of the budget: at most 512 for a width of 1024.
    size.cy = std::min(choices.Usually(1, side, MaxImageSize), MaxPagePixels / size.cx);
    return size;
}

CPixels ChoosePage(CChoices& choices, CSize size, ImageColorClass colorClass)
{
    const bool isBilevel = colorClass == ImageColorClass::Bilevel;
    CPixels page = ChoosePattern(choices, size);
    if (!isBilevel)
        page = ScannedPage(page, colorClass == ImageColorClass::Color ? ColorPixelBytes : 1);
    // A black-and-white page takes only the lowest bit of each colour, and the others take its red
    // byte.
    for (const auto& [rect, color] : ChooseRects(choices, CRect::OfSize(size), RectValues::Colors))
        page.Fill(rect, isBilevel ? color % 2 * CPixels::Black : GetRValue(color));
    return page;
}

int ChooseDotsPerInch(CChoices& choices)
{
    return choices.OneOf({300, 200, 100, choices.Usually(1, 1200, MaxInteger)});
}

CSize ChooseResolution(CChoices& choices, CSize pageSize)
{
    const int x = ChooseDotsPerInch(choices);
    const int y = choices.YesOrNo() ? ChooseDotsPerInch(choices) : x;
    // Falls back to equal resolutions, which add no stretch, when the chosen pair would make the
    // page too large.
    return {x, IsAffordable(pageSize, {x, y}) ? y : x};
}

KestComPtr<IPrepareImageMode> ChooseMode(CChoices& choices, CSize pageSize)
{
    constexpr int PreviewSide = 40;
    const auto mode = NewMode(choices.SomeOf(PrepareImageFlags::All));
    mode->SetRotation(choices.UpTo(ImageRotation::Down));
    mode->SetResolutionLimit(ChooseDotsPerInch(choices));
    const auto [x, y] = ChooseResolution(choices, pageSize);
    mode->SetResolution(x, y);
    const CSize box{choices.Between(1, PreviewSide), choices.Usually(1, PreviewSide, MaxInteger)};
    // Only the second side can be huge, so swapping the two lets either width or height be the
    // extreme one.
    mode->SetPreviewSize(choices.OneOf({box, {box.cy, box.cx}}));
    return mode;
}

CRect ChooseRect(CChoices& choices, const CRect& bounds)
{
    const auto [left, right] = ChooseInterval(choices, bounds.left, bounds.right);
    const auto [top, bottom] = ChooseInterval(choices, bounds.top, bounds.bottom);
    return {left, top, right, bottom};
}

CArray<CRect> ChooseRects(CChoices& choices, const CRect& bounds, int leastCount)
{
    CArray<CRect> rects;
    // The least count must not exceed the usual 3, or the range given to Between would be
    // reversed. Rarely, there are up to 40.
    for (int count = choices.Usually(leastCount, UsualRectCount, MaxRectCount); count > 0; --count)
        rects.Add(ChooseRect(choices, bounds));
    return rects;
}

CArray<CRectWithValue> ChooseRects(CChoices& choices, const CRect& bounds, RectValues values, int leastCount)
{
    CArray<CRectWithValue> rects;
    for (const CRect& rect : ChooseRects(choices, bounds, leastCount)) {
        const uint32_t setValue = values == RectValues::WordFlags ? LightOnDark : WhiteColor;
        rects.Add(
            {rect, values == RectValues::Colors ? choices.Between(0, WhiteColor) : choices.OneOf({0U, setValue})});
    }
    return rects;
}

CPoint ChoosePoint(CChoices& choices, const CRect& bounds)
{
    const auto choose = [&](int end) {
        // The end itself is included, which is just outside the bounds. The extra -1 turns
        // distance 0 into -1, and the largest distance into the smallest int without overflow.
        const int distance = choices.Usually(0, end, MaxInteger);
        return choices.Rarely() ? -distance - 1 : distance;
    };
    return {choose(bounds.right), choose(bounds.bottom)};
}

CRect ChooseWindow(CChoices& choices, IImage& image)
{
    constexpr int WindowSide = 256;
    const CRect bounds = CRect::OfSize(SizeOf(image));
    if (IsAffordable(bounds.Size()))
        return bounds;
    // The corner lies inside the image, so the window is never empty after clipping, though it can
    // be narrower than 256 at the right or bottom edge.
    const auto [x, y] = ChooseRect(choices, bounds).TopLeft();
    return IntersectRect({x, y, x + WindowSide, y + WindowSide}, bounds);
}

CChanges ChooseChanges(CChoices& choices, IImage& image)
{
    constexpr int UsualDustArea = 30;
    const CRect window = ChooseWindow(choices, image);
    const auto chooseSometimes = [&](RectValues values) {
        return choices.YesOrNo() ? ChooseRects(choices, window, values) : CArray<CRectWithValue>();
    };
    // Members of a braced list are initialised in order, which fixes the order of the draws. When
    // the window is only a part of the image, at least one cut is made, so the list cannot be
    // empty.
    CChanges changes{.Cut = ChooseRects(choices, window, window.Size() == SizeOf(image) ? 0 : 1),
                     .Zoom = choices.YesOrNo() ? ChooseZoom(choices, window.Size()) : 1,
                     .Invert = choices.YesOrNo() ? ChooseRects(choices, window) : CArray<CRect>(),
                     .Paint = chooseSometimes(RectValues::Colors),
                     .DarkZones = chooseSometimes(RectValues::Colors),
                     .LightZones = chooseSometimes(RectValues::Colors),
                     .ErasedWords = chooseSometimes(RectValues::WordFlags)};
    for (const CRect& rect : ChooseRects(choices, window)) {
        changes.DustAreas.Add({rect, choices.SomeOf(DustFlags::Inverted | DustFlags::ExtraFilter),
                               choices.OneOf({MeasuredDustArea, choices.Usually(0, UsualDustArea, MaxInteger)})});
    }
    return changes;
}
