// The factories that mirror, invert, turn and straighten a page.

#include "PumpFactories.h"

#include "ColorFlipHorizontalPump.h"
#include "ColorRotatePumps.h"
#include "ColorSkewCorrector.h"
#include "FactoryTools.h"
#include "FormatConvertPump.h"
#include "RLELinePumps.h"
#include "RLERotatePumps.h"
#include "RLESkewCorrector.h"

namespace {

constexpr int RLERotationBlockBytes = 250000;

// The RLE pumps take the size from before the turn, so they are built before this is called. A
// half turn leaves the layout as it is; a quarter turn makes 1700 by 2200 into 2200 by 1700 and
// transposes the resolution with it.
void TurnLayout(CPageLayout& layout, ImageRotation rotation)
{
    if (IsQuarterTurn(rotation)) {
        std::swap(layout.Width, layout.Height);
        layout.Resolution = layout.Resolution.Transposed();
    }
}

// The size is that of the unturned page. No rotation gives null, which a compound pump or a pipe
// ignores.
std::unique_ptr<CPump> NewRLERotatePump(CSize size, ImageRotation rotation)
{
    switch (rotation) {
    case ImageRotation::None:
        return nullptr;
    case ImageRotation::Right:
        return std::make_unique<CRLERotateRightPump>(size.cx, size.cy, RLERotationBlockBytes);
    case ImageRotation::Left:
        return std::make_unique<CRLERotateLeftPump>(size.cx, size.cy, RLERotationBlockBytes);
    case ImageRotation::Down:
        return std::make_unique<CRLERotateDownPump>(size.cx, size.cy, RLERotationBlockBytes);
    }
    // Each case above returns, so only a value outside them comes here.
    GenAssert();
}

// The result is the source of its pipe, made from the page itself. So even no rotation needs a
// pump here, the plain reader, where the RLE counterpart answers null.
std::unique_ptr<CPump> NewColorRotatedReadPump(const CImageFile& page, ImageRotation rotation)
{
    switch (rotation) {
    case ImageRotation::None:
        return page.CreateReadPipe();
    case ImageRotation::Right:
        return std::make_unique<CColorRotateRightPump>(page);
    case ImageRotation::Left:
        return std::make_unique<CColorRotateLeftPump>(page);
    case ImageRotation::Down:
        return std::make_unique<CColorRotateDownPump>(page);
    }
    GenAssert();
}

// One check of the longer side covers both.
void CheckCorrectedSize(CSize size)
{
    CheckGrownSize(std::max(size.cx, size.cy));
}

} // namespace

std::unique_ptr<CPump> CreateMirrorPump(const CPageLayout& layout)
{
    AssertWorkingLines(layout);
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CRLEFlipHorizontalPump>(layout.Width);
    return std::make_unique<CColorFlipHorizontalPump>(layout.Width, GetPixelBytes(layout.ColorType));
}

std::unique_ptr<CPump> CreateInvertPump(const CPageLayout& layout)
{
    Assert(layout.HasValidSize());
    // The type is the same on both sides, which leaves the inversion as the change to make. The
    // layout stays valid for the output.
    return std::make_unique<CFormatConvertPump>(layout.ColorType, layout.ColorType, layout.Size(), DefaultResolution,
                                                /*invert=*/true);
}

std::unique_ptr<CPump> CreateRLERotatePump(CPageLayout& layout, ImageRotation rotation)
{
    AssertWorkingPage(layout);
    Assert(layout.ColorType == ImageColorType::RLE);
    auto pump = NewRLERotatePump(layout.Size(), rotation);
    TurnLayout(layout, rotation);
    return pump;
}

std::unique_ptr<CPump> CreateRotatedReadPump(const CImageFile& page, CPageLayout& layout, ImageRotation rotation)
{
    AssertWorkingPage(layout);
    // The RLE pump is sized from the layout, while the color pumps are made from the page, so the
    // two have to agree.
    Assert(layout.ColorType == page.Layout().ColorType && layout.Size() == page.Layout().Size());
    if (layout.ColorType == ImageColorType::RLE) {
        auto pump = std::make_unique<CCompoundPump>();
        // CreateRLERotatePump turns the layout as well. A call of TurnLayout in this branch would
        // swap width and height back.
        pump->AddChild(page.CreateReadPipe()).AddChild(CreateRLERotatePump(layout, rotation));
        return pump;
    }
    auto pump = NewColorRotatedReadPump(page, rotation);
    TurnLayout(layout, rotation);
    return pump;
}

std::unique_ptr<CPump> CreateSkewCorrectionPump(CPageLayout& layout, SkewTangent tangent, int longestLine)
{
    AssertWorkingPage(layout);
    Assert(tangent >= -1 && tangent <= 1);
    // A page without skew gets no pump, and its layout stays as it was.
    if (tangent == 0)
        return nullptr;

    if (layout.ColorType != ImageColorType::RLE) {
        CheckCorrectedSize(GetColorSkewCorrectedSize(tangent, layout.Size()));
        return CreateColorSkewCorrector(layout, tangent);
    }
    // The longest line matters for RLE pages only; color pages have returned by now.
    Assert(longestLine >= 0 && longestLine != std::numeric_limits<int32_t>::max());
    // The page that the shears make, which is lower than GetRLESkewCorrectedHeight says where they take less.
    CheckCorrectedSize(GetRLESkewGeometry(tangent, layout.Size(), longestLine).CorrectedSize());
    return std::make_unique<CRLESkewCorrector>(layout, tangent, longestLine);
}
