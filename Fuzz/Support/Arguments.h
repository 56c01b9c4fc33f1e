#pragma once

// Valid arguments for the component's operations. They reach the limits of each range, but never ask for more pixels
// than a run has time for.

#include "Choices.h"
#include "HostCalls.h"

inline constexpr int MaxPagePixels = 1 << 19;

// Whether a page of that size and resolution is small also with square pixels, or else sure to be refused.
bool IsAffordable(CSize size, const CResolution& resolution = DefaultResolution);

CSize ChoosePageSize(CChoices& choices);
CPixels ChoosePage(CChoices& choices, CSize size, ImageColorClass colorClass);

int ChooseDotsPerInch(CChoices& choices);

// Both are affordable for a page of that size.
CSize ChooseResolution(CChoices& choices, CSize pageSize);
KestComPtr<IPrepareImageMode> ChooseMode(CChoices& choices, CSize pageSize);

// Not empty, and within the bounds.
CRect ChooseRect(CChoices& choices, const CRect& bounds);
CArray<CRect> ChooseRects(CChoices& choices, const CRect& bounds, int leastCount = 0);

enum class RectValues { Colors, BlackOrWhite, WordFlags };
CArray<CRectWithValue> ChooseRects(CChoices& choices, const CRect& bounds, RectValues values, int leastCount = 0);

CPoint ChoosePoint(CChoices& choices, const CRect& bounds);

// All of the image, or a part when it is too large.
CRect ChooseWindow(CChoices& choices, IImage& image);

// Fills every list. The caller empties those that the operation does not take.
CChanges ChooseChanges(CChoices& choices, IImage& image);
