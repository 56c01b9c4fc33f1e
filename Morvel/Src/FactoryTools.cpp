/*
 * Reduces colour types to those the pumps work in, and computes page sizes and resolutions after
 * scaling, raising an error where a result would be out of range.
 */
#include "FactoryTools.h"

#include "Morvel.h"

ImageColorType GetWorkingType(ImageColorType type)
{
    if (IsBilevelColorType(type))
        return ImageColorType::RLE;
    return IsGrayColorType(type) ? ImageColorType::Gray8 : type;
}

int GetPixelBytes(ImageColorType type)
{
    return GetRowBytes(type, 1);
}

// A working type is one that GetWorkingType leaves as it is.
void AssertWorkingLines(const CPageLayout& layout)
{
    Assert(layout.ColorType == GetWorkingType(layout.ColorType));
    Assert(layout.HasValidSize());
}

void AssertWorkingPage(const CPageLayout& layout)
{
    AssertWorkingLines(layout);
    Assert(layout.IsHeightKnown());
}

int CheckGrownSize(int64_t pixels)
{
    if (pixels > MaxImageSize)
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    return static_cast<int>(pixels);
}

int GetScaledSize(int pixels, rational ratio)
{
    // Widened before the product, so that CheckGrownSize sees the true size: 100 pixels at 2/3
    // give 200 / 3, rounded up to 67.
    return CheckGrownSize(CeilDiv(int64_t{pixels} * ratio.Numerator(), ratio.Denominator()));
}

CResolution GetScaledResolution(const CResolution& resolution, rational xRatio, rational yRatio)
{
    // Cross-multiplied in 128 bits, as INT32_MAX times two denominators can exceed 64. It has to
    // come before the rational products below, which could not hold a larger value.
    const auto overflows = [](rational dots, rational ratio) {
        return int128{dots.Numerator()} * ratio.Numerator()
               > int128{INT32_MAX} * dots.Denominator() * ratio.Denominator();
    };
    if (overflows(resolution.X, xRatio) || overflows(resolution.Y, yRatio))
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    const CResolution scaled(resolution.X * xRatio, resolution.Y * yRatio);
    if (!IsResolutionValid(scaled))
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    return scaled;
}

std::unique_ptr<CPump> NullIfEmpty(std::unique_ptr<CCompoundPump> compound)
{
    if (!compound->HasChildren())
        return nullptr;
    return compound;
}
