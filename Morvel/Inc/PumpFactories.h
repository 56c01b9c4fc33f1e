#pragma once

// The page transformations as pumps. Each factory chooses the pumps by the colour type, answers null when there is
// nothing to do, and leaves in the layout what comes out of its pump.
//
// The colour type is RLE, Gray8, RGB or YCC and the height is known, unless a factory says otherwise. A broken argument
// rule is an assertion; a result beyond MaxImageSize raises ERR_MORVL_CANT_PREPARE_IMAGE.

#include "CalcDustAreaPump.h"
#include "CalculateSkewPump.h"
#include "ImageFile.h"

// Left to right. The height may be unknown.
std::unique_ptr<CPump> CreateMirrorPump(const CPageLayout& layout);

// Any colour type; the height may be unknown.
std::unique_ptr<CPump> CreateInvertPump(const CPageLayout& layout);

// A quarter turn exchanges the sides and the resolutions. The second reads the page, whose layout it must be given, and
// is never null.
std::unique_ptr<CPump> CreateRLERotatePump(CPageLayout& layout, ImageRotation rotation);
std::unique_ptr<CPump> CreateRotatedReadPump(const CImageFile& page, CPageLayout& layout, ImageRotation rotation);

// Scale the size, rounding up, and the resolution, between any colour types. The height may be unknown. A shift is the
// number of halvings, or of doublings when it is negative; a shift of 0 gives null whatever the colour types.
std::unique_ptr<CPump> CreateScalePump(CPageLayout& layout, ImageColorType to, rational xRatio, rational yRatio);
std::unique_ptr<CPump> CreateUniformScalePump(CPageLayout& layout, ImageColorType to, rational ratio);
std::unique_ptr<CPump> CreateShiftScalePump(CPageLayout& layout, ImageColorType to, int shift);

// A guillotine keeps a range within the page and an expansion adds white on both sides. A crop does both: its range
// meets the page, and may reach beyond it. The height may be unknown for columns.
std::unique_ptr<CPump> CreateColumnGuillotinePump(CPageLayout& layout, int left, int right);
std::unique_ptr<CPump> CreateColumnExpandPump(CPageLayout& layout, int addedLeft, int addedRight);
std::unique_ptr<CPump> CreateColumnCropPump(CPageLayout& layout, int left, int right);
std::unique_ptr<CPump> CreateRowGuillotinePump(CPageLayout& layout, int top, int bottom);
std::unique_ptr<CPump> CreateRowExpandPump(CPageLayout& layout, int addedTop, int addedBottom);
std::unique_ptr<CPump> CreateRowCropPump(CPageLayout& layout, int top, int bottom);

// Crops the page to the union of one box or more, and whitens what lies in none of them. The height may be unknown.
std::unique_ptr<CPump> CreateCutBoxesPump(CPageLayout& layout, std::span<const CRect> boxes);

// One RGB colour for each box, also for YCC lines.
std::unique_ptr<CPump> CreatePaintBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes,
                                            std::span<const COLORREF> colors);
std::unique_ptr<CPump> CreateInvertBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes);

// The tangent is at most 1 in magnitude. Only run-length lines need the longest line, in black runs.
std::unique_ptr<CPump> CreateSkewCorrectionPump(CPageLayout& layout, SkewTangent tangent, int longestLine);

// The rest are for run-length lines only.

// The height may be unknown.
std::unique_ptr<CCalculateSkewPump> CreateCalculateSkewPump(const CPageLayout& layout, SkewMeasuringFlags flags);
std::unique_ptr<CCalcDustAreaPump> CreateCalcDustAreaPump(const CPageLayout& layout);

// Remove the specks of at most that many pixels. One of the included rectangles at least must meet the page.
std::unique_ptr<CPump> CreateDustFilterPump(const CPageLayout& layout, int dustArea);
std::unique_ptr<CPump> CreateAreaDustFilterPump(const CPageLayout& layout, int dustArea,
                                                std::span<const CRect> included, std::span<const CRect> excluded);

// The extra filter, which changes no pixel: always null.
std::unique_ptr<CPump> CreateNullFilterPump(const CPageLayout& layout);

CRect GetRectsUnion(std::span<const CRect> rects);
void OffsetRects(std::span<CRect> rects, int dx, int dy);
