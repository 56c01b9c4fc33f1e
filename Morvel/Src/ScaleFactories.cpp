/*
 * Builds the pumps that scale a page, and rewrites the caller's layout to describe their output.
 * Scaling is a chain: a conversion to a working type, one or two scale steps, and a conversion to
 * the requested type. Each stage is built from the layout that the one before it left, so the
 * stages must be created in the order of the data flow.
 */
#include "PumpFactories.h"

#include "FactoryTools.h"
#include "FormatConvertPump.h"
#include "StretchPump.h"
#include "ZoomPump.h"

namespace {

// A power of two beyond this one does not fit a rational.
constexpr int MaxShift = 30;

// Between working types, with ratios that do not lie on both sides of 1. It leaves the resolution to its caller.
std::unique_ptr<CPump> CreateScaleStep(CPageLayout& layout, ImageColorType to, rational xRatio, rational yRatio)
{
    // The pump needs the type and width from before the layout is overwritten.
    const CPageLayout source = layout;
    layout.ColorType = to;
    layout.Width = GetScaledSize(source.Width, xRatio);
    if (source.IsHeightKnown())
        layout.Height = GetScaledSize(source.Height, yRatio);

    if (xRatio <= 1 && yRatio <= 1)
        return std::make_unique<CStretchPump>(source.ColorType, to, source.Width, xRatio, yRatio);
    return std::make_unique<CZoomPump>(source.ColorType, to, source.Width, xRatio, yRatio);
}

} // namespace

std::unique_ptr<CPump> CreateScalePump(CPageLayout& layout, ImageColorType to, rational xRatio, rational yRatio)
{
    Assert(IsValidColorType(layout.ColorType) && IsValidColorType(to));
    Assert(layout.HasValidSize() && IsResolutionValid(layout.Resolution));
    Assert(xRatio > 0 && yRatio > 0);
    if (xRatio == 1 && yRatio == 1)
        return CreateConvertPump(layout, to);

    // A bilevel result is binarized at the resolution of the source.
    const ImageColorType workingTarget = GetWorkingType(to);
    auto steps = std::make_unique<CCompoundPump>();
    steps->AddChild(CreateConvertPump(layout, GetWorkingType(IsBilevelColorType(to) ? to : layout.ColorType)));

    // The axes go one after the other here. For 2 by 1/2 the first step halves the height in a
    // stretch pump, and the second doubles the width in a zoom pump.
    if (std::min(xRatio, yRatio) < 1 && std::max(xRatio, yRatio) > 1) {
        steps->AddChild(CreateScaleStep(layout, workingTarget, 1, yRatio));
        steps->AddChild(CreateScaleStep(layout, workingTarget, xRatio, 1));
    } else {
        steps->AddChild(CreateScaleStep(layout, workingTarget, xRatio, yRatio));
    }
    // Set after the scale steps but before the last conversion is built, so the first conversion
    // still gets the resolution of the source.
    layout.Resolution = GetScaledResolution(layout.Resolution, xRatio, yRatio);
    steps->AddChild(CreateConvertPump(layout, to));
    return steps;
}

std::unique_ptr<CPump> CreateUniformScalePump(CPageLayout& layout, ImageColorType to, rational ratio)
{
    return CreateScalePump(layout, to, ratio, ratio);
}

std::unique_ptr<CPump> CreateShiftScalePump(CPageLayout& layout, ImageColorType to, int shift)
{
    Assert(shift >= -MaxShift && shift <= MaxShift);
    if (shift == 0)
        return nullptr;
    // A shift of 2 gives the ratio 1/4, and one of -3 gives 8.
    const int power = 1 << std::abs(shift);
    return CreateUniformScalePump(layout, to, shift > 0 ? rational(1, power) : rational(power));
}
