// Two shears make a turn as long as the angle is small: at 5 degrees a distance is off by less than 1 percent. No pixel
// is lost or made, and none is interpolated, so a straight edge gets a step wherever the drift reaches a whole pixel.

#include "RLESkewCorrector.h"

#include "ImageLog.h"
#include "RLESkewCorrectorHorizontal.h"
#include "RLESkewCorrectorVertical.h"

namespace {

constexpr int64_t MaxHeldBytes = 0x200000;
constexpr int ReducedTangentDenominator = 1000;

int ResolveLongestLine(int longestLine, int width)
{
    Assert(longestLine >= 0 || longestLine == AnyLongestLine);
    return longestLine == AnyLongestLine ? MaxRLELineRuns(width) : longestLine;
}

// Nothing when the vertical shear can hold its lines at the normalized tangent. The magnitude of a reduced tangent
// depends on the page alone, so reducing it again changes nothing.
std::optional<rational> ReduceTangent(const CSkewGeometry& geometry, int longestLine)
{
    const CSize size = geometry.PageSize();
    const int64_t lineBytes = int64_t{ResolveLongestLine(longestLine, size.cx)} * RunBytes;
    if (geometry.StripCount() * lineBytes <= MaxHeldBytes)
        return std::nullopt;

    const int rise = rational(MaxHeldBytes * ReducedTangentDenominator, size.cx * lineBytes).Round();
    const rational magnitude(std::min(rise, ReducedTangentDenominator), ReducedTangentDenominator);
    const rational tangent = geometry.Tangent();
    return tangent == 0 ? tangent : tangent < 0 ? -magnitude : magnitude;
}

// The geometry at the tangent that the vertical shear can hold. The shears and the callers that ask for the tangent
// log a reduction; the sizes are asked for in silence.
CSkewGeometry GetHeldGeometry(rational tangent, CSize size, int longestLine, bool logsReduction)
{
    CSkewGeometry geometry(tangent, size);
    const std::optional<rational> reduced = ReduceTangent(geometry, longestLine);
    if (!reduced.has_value())
        return geometry;
    if (logsReduction) {
        ImageFileLog.Printf(
            "CorrectSkew : WARNING: Not enough memory. Can't turn on angle %8.3f. Turning on %8.3f.\r\n",
            geometry.Tangent().ToDouble(), reduced->ToDouble());
    }
    return {*reduced, size};
}

std::unique_ptr<CPump> MakeVerticalShear(CSkewGeometry geometry, CPageLayout& layout, int longestLine)
{
    if (geometry.StripCount() == 1)
        return nullptr;

    layout.Height = geometry.ShearedSize().cy;
    longestLine = ResolveLongestLine(longestLine, layout.Width);
    if (geometry.Tangent() < 0)
        return std::make_unique<CRLESkewCorrClockwise>(std::move(geometry), longestLine);
    return std::make_unique<CRLESkewCorrCounterclockwise>(std::move(geometry), longestLine);
}

} // namespace

rational GetRLESkewCorrectionTangent(rational tangent, CSize size, int longestLine)
{
    return GetHeldGeometry(tangent, size, longestLine, true).Tangent();
}

CSkewGeometry GetRLESkewGeometry(rational tangent, CSize size, int longestLine)
{
    return GetHeldGeometry(tangent, size, longestLine, false);
}

int GetRLEVerticalShearHeight(SkewTangent tangent, CSize size, int /*longestLine*/)
{
    return CSkewGeometry(tangent, size).ShearedSize().cy;
}

int GetRLESkewCorrectedHeight(SkewTangent tangent, CSize size, int longestLine)
{
    return GetRLEVerticalShearHeight(tangent, size, longestLine);
}

int GetRLESkewCorrectedWidth(SkewTangent tangent, CSize size, int longestLine)
{
    const CSize sheared{size.cx, GetRLEVerticalShearHeight(tangent, size, longestLine)};
    const SkewTangent used = GetRLESkewGeometry(tangent, size, longestLine).Tangent();
    return CSkewGeometry::OfShearedPage(used, sheared).CorrectedSize().cx;
}

std::unique_ptr<CPump> CreateRLESkewCorrectorVertical(CPageLayout& layout, rational tangent, int longestLine)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.IsHeightKnown());
    return MakeVerticalShear(GetHeldGeometry(tangent, layout.Size(), longestLine, true), layout, longestLine);
}

std::unique_ptr<CPump> CreateRLESkewCorrectorHorizontal(CPageLayout& layout, rational tangent)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.IsHeightKnown());
    const CSkewGeometry geometry = CSkewGeometry::OfShearedPage(tangent, layout.Size());
    layout.Width = geometry.CorrectedSize().cx;
    return std::make_unique<CRLESkewCorrectorHorizontal>(geometry);
}

// The horizontal shear takes the page that the vertical one gives, whose geometry is the same.
CRLESkewCorrector::CRLESkewCorrector(CPageLayout& layout, rational tangent, int longestLine)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.IsHeightKnown());
    const CSkewGeometry geometry = GetHeldGeometry(tangent, layout.Size(), longestLine, true);
    AddChild(MakeVerticalShear(geometry, layout, longestLine));
    layout.Width = geometry.CorrectedSize().cx;
    AddChild(std::make_unique<CRLESkewCorrectorHorizontal>(geometry));
}
