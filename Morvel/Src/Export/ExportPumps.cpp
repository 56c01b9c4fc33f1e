#include "ExportPumps.h"

#include "FactoryTools.h"
#include "Morvel.h"
#include "PumpFactories.h"
#include "RLEResizePump.h"

namespace {

// A preview is a reduced page: it fits into its box, but grows no larger than the page.
rational GetPreviewRatio(const CPageLayout& layout, CSize previewSize)
{
    const rational xRatio(previewSize.cx, layout.Width);
    const rational yRatio = layout.IsHeightKnown() ? rational(previewSize.cy, layout.Height) : rational(1);
    return std::min({xRatio, yRatio, rational(1)});
}

// The resolutions come from a file, and may be too far apart for a rational to tell their ratio.
rational GetResolutionRatio(rational from, rational to)
{
    const double ratio = to.ToDouble() / from.ToDouble();
    if (ratio > MaxImageSize || ratio * std::numeric_limits<int32_t>::max() < 1)
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    return to / from;
}

} // namespace

std::unique_ptr<CPump> CreateHalvingPump(CPageLayout& layout, int resolutionLimit)
{
    auto steps = std::make_unique<CCompoundPump>();
    while (std::max(layout.Resolution.X, layout.Resolution.Y).Floor() / 2 >= resolutionLimit)
        steps->AddChild(CreateShiftScalePump(layout, layout.ColorType, 1));
    return NullIfEmpty(std::move(steps));
}

std::unique_ptr<CPump> CreatePreviewPump(CPageLayout& layout, CSize previewSize)
{
    return CreateUniformScalePump(layout, ImageColorType::Gray8, GetPreviewRatio(layout, previewSize));
}

std::unique_ptr<CPump> CreateSquarePixelsPump(CPageLayout& layout, rational resolution)
{
    auto pump = CreateScalePump(layout, ImageColorType::RLE, GetResolutionRatio(layout.Resolution.X, resolution),
                                GetResolutionRatio(layout.Resolution.Y, resolution));

    // A ratio of long terms is only the nearest fraction.
    layout.Resolution = {resolution, resolution};
    return pump;
}

std::unique_ptr<CPump> CreateSquarePixelsResizePump(CPageLayout& layout)
{
    if (layout.Resolution.HasSquarePixels())
        return nullptr;
    const int sourceWidth = layout.Width;
    layout.Width = GetScaledSize(sourceWidth, GetResolutionRatio(layout.Resolution.X, layout.Resolution.Y));
    layout.Resolution.X = layout.Resolution.Y;
    return std::make_unique<CRLEResizePump>(sourceWidth, layout.Width);
}
