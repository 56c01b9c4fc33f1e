#include "ScaleChannels.h"

#include "ColorFormulas.h"
#include "RLELine.h"
#include "Vectorized.h"

namespace {

bool IsScalable(ImageColorType type)
{
    return type == ImageColorType::RLE || type == ImageColorType::Gray8 || IsColorColorType(type);
}

ImageColorType ChooseWorkingType(ImageColorType from, ImageColorType to)
{
    Assert(IsScalable(from) && IsScalable(to));
    if (!IsColorColorType(from) || !IsColorColorType(to))
        return ImageColorType::Gray8;
    return from == to ? from : ImageColorType::YCC;
}

void Store(CRGBPixel pixel, uint8_t* output)
{
    output[0] = pixel.Red;
    output[1] = pixel.Green;
    output[2] = pixel.Blue;
}

void Store(CYCCPixel pixel, uint8_t* output)
{
    output[0] = pixel.Y;
    output[1] = static_cast<uint8_t>(pixel.Cb);
    output[2] = static_cast<uint8_t>(pixel.Cr);
}

void RunsToDarkness(RLELine line, std::span<uint8_t> row)
{
    std::ranges::fill(row, 0);
    for (const CRun run : RLELineRuns(line))
        std::ranges::fill(row.subspan(run.Start, run.Length()), CScaleChannels::BlackDarkness);
}

VECTORIZED void RGBRowToDarkness(const uint8_t* rgb, std::span<uint8_t> row)
{
    for (size_t x = 0; x < row.size(); ++x, rgb += ColorPixelBytes)
        row[x] = LuminanceToGray(Luminance(rgb[0], rgb[1], rgb[2]));
}

VECTORIZED void YCCRowToDarkness(const uint8_t* ycc, std::span<uint8_t> row)
{
    for (size_t x = 0; x < row.size(); ++x)
        row[x] = LuminanceToGray(ycc[x * ColorPixelBytes]);
}

VECTORIZED void RGBRowToYCC(std::span<const uint8_t> rgb, uint8_t* output)
{
    for (size_t i = 0; i < rgb.size(); i += ColorPixelBytes)
        Store(RGBToYCC(rgb[i], rgb[i + 1], rgb[i + 2]), output + i);
}

VECTORIZED void YCCRowToRGB(std::span<const uint8_t> ycc, uint8_t* output)
{
    for (size_t i = 0; i < ycc.size(); i += ColorPixelBytes)
        Store(YCCToRGB(ycc[i], static_cast<int8_t>(ycc[i + 1]), static_cast<int8_t>(ycc[i + 2])), output + i);
}

VECTORIZED void DarknessRowToRGB(std::span<const uint8_t> row, uint8_t* output)
{
    for (size_t x = 0; x < row.size(); ++x)
        Store(YCCToRGB(GrayToLuminance(row[x]), 0, 0), output + x * ColorPixelBytes);
}

VECTORIZED void DarknessRowToYCC(std::span<const uint8_t> row, uint8_t* output)
{
    for (size_t x = 0; x < row.size(); ++x)
        Store(CYCCPixel{GrayToLuminance(row[x]), 0, 0}, output + x * ColorPixelBytes);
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
        YCCRowToDarkness(line.data(), m_row);
    else if (m_workingType == ImageColorType::Gray8)
        RGBRowToDarkness(line.data(), m_row);
    else
        RGBRowToYCC(line, m_row.Data());
    return m_row;
}

void CScaleChannels::FromWorking(std::span<const uint8_t> row, uint8_t* output) const
{
    if (m_to == m_workingType)
        std::ranges::copy(row, output);
    else if (m_workingType == ImageColorType::YCC)
        YCCRowToRGB(row, output);
    else if (m_to == ImageColorType::RGB)
        DarknessRowToRGB(row, output);
    else
        DarknessRowToYCC(row, output);
}
