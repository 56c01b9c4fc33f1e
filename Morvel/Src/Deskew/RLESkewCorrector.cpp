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
std::optional<rational> ReduceTangent(rational tangent, CSize size, int longestLine)
{
    Assert(size.cx >= 1 && size.cy >= 1);
    const int64_t lineBytes = int64_t{ResolveLongestLine(longestLine, size.cx)} * RunBytes;
    if ((GetSkewShift(tangent, size.cx) + 1) * lineBytes <= MaxHeldBytes)
        return std::nullopt;

    const int rise = rational(MaxHeldBytes * ReducedTangentDenominator, size.cx * lineBytes).Round();
    const rational magnitude(std::min(rise, ReducedTangentDenominator), ReducedTangentDenominator);
    return tangent == 0 ? tangent : tangent < 0 ? -magnitude : magnitude;
}

// GetRLESkewCorrectionTangent without its warning.
rational GetUsedTangent(rational tangent, CSize size, int longestLine)
{
    tangent = NormalizeSkewTangent(tangent);
    return ReduceTangent(tangent, size, longestLine).value_or(tangent);
}

} // namespace

rational GetRLESkewCorrectionTangent(rational tangent, CSize size, int longestLine)
{
    tangent = NormalizeSkewTangent(tangent);
    const std::optional<rational> reduced = ReduceTangent(tangent, size, longestLine);
    if (reduced.has_value()) {
        ImageFileLog.Printf(
            "CorrectSkew : WARNING: Not enough memory. Can't turn on angle %8.3f. Turning on %8.3f.\r\n",
            tangent.ToDouble(), reduced->ToDouble());
    }
    return reduced.value_or(tangent);
}

int GetRLEVerticalShearHeight(rational tangent, CSize size, int longestLine)
{
    return size.cy + GetSkewShift(GetUsedTangent(tangent, size, longestLine), size.cx);
}

int GetRLESkewCorrectedHeight(rational tangent, CSize size, int longestLine)
{
    return GetRLEVerticalShearHeight(tangent, size, longestLine);
}

int GetRLESkewCorrectedWidth(rational tangent, CSize size, int longestLine)
{
    const int height = GetRLEVerticalShearHeight(tangent, size, longestLine);
    return size.cx + GetSkewShift(GetUsedTangent(tangent, size, longestLine), height);
}

std::unique_ptr<CPump> CreateRLESkewCorrectorVertical(CPageLayout& layout, rational tangent, int longestLine)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.IsHeightKnown());
    const CSize size = layout.Size();
    tangent = GetRLESkewCorrectionTangent(tangent, size, longestLine);
    const int shift = GetSkewShift(tangent, size.cx);
    if (shift == 0)
        return nullptr;

    layout.Height += shift;
    longestLine = ResolveLongestLine(longestLine, size.cx);
    if (tangent < 0)
        return std::make_unique<CRLESkewCorrClockwise>(tangent, size, longestLine);
    return std::make_unique<CRLESkewCorrCounterclockwise>(tangent, size, longestLine);
}

std::unique_ptr<CPump> CreateRLESkewCorrectorHorizontal(CPageLayout& layout, rational tangent)
{
    Assert(layout.ColorType == ImageColorType::RLE && layout.IsHeightKnown());
    auto pump = std::make_unique<CRLESkewCorrectorHorizontal>(NormalizeSkewTangent(tangent), layout.Size());
    layout.Width = pump->GetOutputWidth();
    return pump;
}

CRLESkewCorrector::CRLESkewCorrector(CPageLayout& layout, rational tangent, int longestLine)
{
    const rational usedTangent = GetUsedTangent(tangent, layout.Size(), longestLine);
    AddChild(CreateRLESkewCorrectorVertical(layout, tangent, longestLine));
    AddChild(CreateRLESkewCorrectorHorizontal(layout, usedTangent));
}
