#pragma once

// What the pump factories share.

#include "CompoundPump.h"
#include "PageLayout.h"

// The type in which the tools take lines of that class: RLE, Gray8, or a colour type as it is.
ImageColorType GetWorkingType(ImageColorType type);

// Of Gray8, RGB or YCC.
int GetPixelBytes(ImageColorType type);

// Both assert a working type and a valid size; the second a known height as well.
void AssertWorkingLines(const CPageLayout& layout);
void AssertWorkingPage(const CPageLayout& layout);

// The side of a page that has grown. One beyond MaxImageSize raises ERR_MORVL_CANT_PREPARE_IMAGE.
int CheckGrownSize(int64_t pixels);

// Rounded up, and checked likewise.
int GetScaledSize(int pixels, rational ratio);

// A resolution that becomes too small for a rational raises ERR_MORVL_CANT_PREPARE_IMAGE.
CResolution GetScaledResolution(const CResolution& resolution, rational xRatio, rational yRatio);

std::unique_ptr<CPump> NullIfEmpty(std::unique_ptr<CCompoundPump> compound);
