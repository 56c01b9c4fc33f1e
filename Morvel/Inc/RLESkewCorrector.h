#pragma once

// Straightens a page of run-length lines by two shears in whole pixels: first vertically, then horizontally.
//
// Everything here takes the size of the page and its longest line, in runs. The vertical shear holds a limited amount
// of lines, and turns by less than it is asked to where that would not do. The geometry's sizes are those that the
// pumps produce, and so are the three sizes below where the shears use the tangent as it is. All may exceed
// MaxImageSize, which the caller tests before it makes a pump.

#include "CompoundPump.h"
#include "PageLayout.h"
#include "SkewGeometry.h"

// As a longest line: any that the width allows.
inline constexpr int AnyLongestLine = -1;

// The tangent that the shears really use. Given that tangent, they use it as it is. Where it is less than the one
// asked for, the image file log says so, and it says so once when a vertical shear or both shears are made.
SkewTangent GetRLESkewCorrectionTangent(SkewTangent tangent, CSize size, int longestLine);

// The geometry of the shears at that tangent. It logs nothing, nor do the sizes below.
CSkewGeometry GetRLESkewGeometry(SkewTangent tangent, CSize size, int longestLine);

// The heights after the vertical shear, and after both, at the tangent as given rather than the one that the shears
// use; the longest line plays no part.
int GetRLEVerticalShearHeight(SkewTangent tangent, CSize size, int longestLine);
int GetRLESkewCorrectedHeight(SkewTangent tangent, CSize size, int longestLine);
// The width after both shears: the horizontal one at the tangent that the shears use, over that height.
int GetRLESkewCorrectedWidth(SkewTangent tangent, CSize size, int longestLine);

// Null when no column moves. A line that is longer than the longest aborts the run.
std::unique_ptr<CPump> CreateRLESkewCorrectorVertical(CPageLayout& layout, SkewTangent tangent, int longestLine);

// Takes the tangent that the vertical shear has used, and the page that it gives.
std::unique_ptr<CPump> CreateRLESkewCorrectorHorizontal(CPageLayout& layout, SkewTangent tangent);

// Both shears. Leaves the size of the straightened page in the layout.
class CRLESkewCorrector : public CCompoundPump {
public:
    CRLESkewCorrector(CPageLayout& layout, SkewTangent tangent, int longestLine);
};
