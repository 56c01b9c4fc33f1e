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

// GetRLESkewCorrectionTangent without its warning.
rational GetUsedTangent(rational tangent, CSize size, int longestLine)
{
    const CSkewGeometry geometry(tangent, size);
    return ReduceTangent(geometry, longestLine).value_or(geometry.Tangent());
}

} // namespace

rational GetRLESkewCorrectionTangent(rational tangent, CSize size, int longestLine)
{
    const CSkewGeometry geometry(tangent, size);
    const std::optional<rational> reduced = ReduceTangent(geometry, longestLine);
    if (reduced.has_value()) {
        ImageFileLog.Printf(
            "CorrectSkew : WARNING: Not enough memory. Can't turn on angle %8.3f. Turning on %8.3f.\r\n",
            geometry.Tangent().ToDouble(), reduced->ToDouble());
    }
    return reduced.value_or(geometry.Tangent());
}

CSkewGeometry GetRLESkewGeometry(rational tangent, CSize size, int longestLine)
{
    return {GetUsedTangent(tangent, size, longestLine), size};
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
    const CSize size = layout.Size();
    CSkewGeometry geometry(GetRLESkewCorrectionTangent(tangent, size, longestLine), size);
    if (geometry.StripCount() == 1)
        return nullptr;

    layout.Height = geometry.ShearedSize().cy;
    longestLine = ResolveLongestLine(longestLine, size.cx);
    if (geometry.Tangent() < 0)
        return std::make_unique<CRLESkewCorrClockwise>(std::move(geometry), longestLine);
    return std::make_unique<CRLESkewCorrCounterclockwise>(std::move(geometry), longestLine);
}

std::unique_ptr<CPump> CreateRLESkewCorrectorHorizontal(CPageLayout& layout, rational tangent)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.IsHeightKnown());
    const CSkewGeometry geometry = CSkewGeometry::OfShearedPage(tangent, layout.Size());
    layout.Width = geometry.CorrectedSize().cx;
    return std::make_unique<CRLESkewCorrectorHorizontal>(geometry);
}

CRLESkewCorrector::CRLESkewCorrector(CPageLayout& layout, rational tangent, int longestLine)
{
    const rational usedTangent = GetUsedTangent(tangent, layout.Size(), longestLine);
    AddChild(CreateRLESkewCorrectorVertical(layout, tangent, longestLine));
    AddChild(CreateRLESkewCorrectorHorizontal(layout, usedTangent));
}
