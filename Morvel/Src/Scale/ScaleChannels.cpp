/*
 * Converts lines to the type in which scaling calculates, and back. The constructor picks that
 * type once from the two ends. ToWorking and FromWorking then compare it with their own end, and
 * pass the samples on unchanged where the types agree.
 */
#include "ScaleChannels.h"

#include "ColorFormulas.h"
#include "ColorPumps.h"
#include "RLELine.h"
#include "Vectorized.h"

namespace {

bool IsScalable(ImageColorType type)
{
    return type == ImageColorType::RLE || type == ImageColorType::Gray8 || IsColorColorType(type);
}

// RLE to RGB works in Gray8, RGB to YCC in YCC, and RGB to RGB stays RGB.
ImageColorType ChooseWorkingType(ImageColorType from, ImageColorType to)
{
    Assert(IsScalable(from) && IsScalable(to));
    if (!IsColorColorType(from) || !IsColorColorType(to))
        return ImageColorType::Gray8;
    return from == to ? from : ImageColorType::YCC;
}

void RunsToDarkness(RLELine line, std::span<uint8_t> row)
{
    // Runs give only the black pixels, so the rest must be cleared to 0 first.
    std::ranges::fill(row, 0);
    for (const CRun run : RLELineRuns(line))
        std::ranges::fill(row.subspan(run.Start, run.Length()), CScaleChannels::BlackDarkness);
}

VECTORIZED void RGBRowToDarkness(const uint8_t* rgb, std::span<uint8_t> row)
{
    for (size_t x = 0; x < row.size(); ++x, rgb += ColorPixelBytes)
        row[x] = LuminanceToGray(Luminance(rgb[0], rgb[1], rgb[2]));
}

VECTORIZED void DarknessRowToRGB(std::span<const uint8_t> row, uint8_t* rgb)
{
    for (const uint8_t darkness : row) {
        // Zero chroma makes the pixel a neutral gray.
        const CRGBPixel pixel = YCCToRGB(GrayToLuminance(darkness), 0, 0);
        *rgb++ = pixel.Red;
        *rgb++ = pixel.Green;
        *rgb++ = pixel.Blue;
    }
}

} // namespace

CScaleChannels::CScaleChannels(ImageColorType from, ImageColorType to)
    : m_from(from)
    , m_to(to)
    , m_workingType(ChooseWorkingType(from, to))
{
}

std::span<const uint8_t> CScaleChannels::ToWorking(std::span<const uint8_t> line, int width)
{
    if (m_from == m_workingType)
        return line;

    m_row.SetSize(GetRowBytes(m_workingType, width));
    if (m_from == ImageColorType::RLE)
        RunsToDarkness(AsRuns(line.data()), m_row);
    else if (m_from == ImageColorType::YCC)
        ConvertYCCToGray(line, m_row.Data());
    else if (m_workingType == ImageColorType::Gray8)
        RGBRowToDarkness(line.data(), m_row);
    else
        ConvertRGBToYCC(line, m_row.Data());
    return m_row;
}

// The output needs room for a whole row of the target type. RLE must not be asked for, since it
// would end in the last branch and be written as YCC.
void CScaleChannels::FromWorking(std::span<const uint8_t> row, uint8_t* output) const
{
    if (m_to == m_workingType)
        std::ranges::copy(row, output);
    else if (m_workingType == ImageColorType::YCC)
        ConvertYCCToRGB(row, output);
    else if (m_to == ImageColorType::RGB)
        DarknessRowToRGB(row, output);
    else
        ConvertGrayToYCC(row, output);
}
