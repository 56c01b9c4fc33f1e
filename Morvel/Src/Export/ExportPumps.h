#pragma once

// The scalings that only the export makes. They follow the rules of PumpFactories.h.

#include "PageLayout.h"
#include "Pump.h"

// Halves the page while its x or its y resolution is at least twice the limit.
std::unique_ptr<CPump> CreateHalvingPump(CPageLayout& layout, int resolutionLimit);

// Makes the page grey, and as large as fits into that size. A page of unknown height is fitted by its width alone, and
// is not enlarged, which could make it taller than a page may be.
std::unique_ptr<CPump> CreatePreviewPump(CPageLayout& layout, CSize previewSize);

// Gives run-length lines that resolution on both axes.
std::unique_ptr<CPump> CreateSquarePixelsPump(CPageLayout& layout, rational resolution);

// Gives run-length lines their y resolution on both axes. A new pixel is black when half of it is, where the scale pump
// asks for more than a quarter.
std::unique_ptr<CPump> CreateSquarePixelsResizePump(CPageLayout& layout);
