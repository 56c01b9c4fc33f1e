/*
 * Converts pixels between colour forms, with one small pump for each conversion. A pump's
 * constructor tells the base class how many bytes a pixel takes on either side, and its Convert
 * passes the bytes to a free function that does the work. Nearly all of these functions run a
 * lambda through ForEachPixel, which hands it pixels from a private copy; the palette lookup reads
 * its input directly. No pixel depends on another, and Convert changes no member, so the input can
 * arrive in pieces of any number of whole pixels.
 */
#include "ColorPumps.h"

#include "ColorFormulas.h"
#include "PageLayout.h"
#include "PixelLoop.h"
#include "Vectorized.h"

#include <bit>

namespace {

constexpr int ChannelBits = 8;
constexpr int Mask16PixelBytes = 2;
constexpr int Mask32PixelBytes = 4;

// Where a channel lies in a pixel.
class CBitField {
public:
    // Takes the lowest unbroken run of ones in the mask and keeps at most its top 8 bits. At 16
    // bits per pixel, 0x7C00 gives low bit 10, value mask 31 and 3 missing bits. A run of 10 bits
    // from bit 20 gives low bit 22, so its two lowest bits are dropped.
    constexpr CBitField(uint32_t mask, int bitsPerPixel)
    {
        // Cuts off mask bits that lie beyond the pixel. The shift is 16 for 16-bit pixels and 0
        // for 32-bit ones; a depth of 0 would shift by the full 32 bits, which is undefined.
        mask &= UINT32_MAX >> (std::numeric_limits<uint32_t>::digits - bitsPerPixel);
        // With an empty mask the value mask stays 0, so Extract returns 0 for this channel
        // whatever the pixel. The test must come first, as countr_zero would return 32 and the
        // next shift would be undefined.
        if (mask == 0)
            return;
        const int lowBit = std::countr_zero(mask);
        const int bits = std::countr_one(mask >> lowBit);
        const int keptBits = std::min(bits, ChannelBits);
        m_lowBit = lowBit + bits - keptBits;
        m_valueMask = (1U << keptBits) - 1;
        m_missingBits = ChannelBits - keptBits;
    }

    constexpr uint8_t Extract(uint32_t pixel) const
    {
        // Moves a short channel to the top of the byte and leaves the bits below it zero: a 5-bit
        // 31 becomes 31 << 3 = 248.
        return static_cast<uint8_t>((pixel >> m_lowBit & m_valueMask) << m_missingBits);
    }

    // Truncates the channel to the width of the field. With 5 bits at bit 10, 205 becomes 25 and
    // lands as 0x6400; Extract then returns 200.
    constexpr uint32_t Place(uint8_t channel) const { return uint32_t{channel} >> m_missingBits << m_lowBit; }

private:
    int m_lowBit = 0;
    uint32_t m_valueMask = 0;
    int m_missingBits = 0;
};

// The index is not checked, so the palette needs an entry for each value that occurs, which can be
// as high as 255. RGBQUAD stores blue first, so the channels are copied by name and not as a
// block.
void LookUpColors(std::span<const uint8_t> indexes, uint8_t* rgb, const CPalette& palette)
{
    for (const uint8_t index : indexes) {
        const RGBQUAD color = palette[index];
        *rgb++ = color.rgbRed;
        *rgb++ = color.rgbGreen;
        *rgb++ = color.rgbBlue;
    }
}

// The pixel size is a template argument because ForEachPixel needs it as a constant.
template<int PixelBytes>
void ExtractBitFields(std::span<const uint8_t> input, uint8_t* output, const CColorMasks& masks)
{
    const CBitField red(masks[0], PixelBytes * 8);
    const CBitField green(masks[1], PixelBytes * 8);
    const CBitField blue(masks[2], PixelBytes * 8);
    // The fields are captured by value. Through a reference, each write to the uint8_t output
    // might be taken to change them, and they would have to be loaded again.
    ForEachPixel<PixelBytes, ColorPixelBytes>(input, output, [=](const uint8_t* bytes, uint8_t* rgb) {
        // The bytes are put together as little-endian on any machine: 0x34, 0x12 become 0x1234.
        uint32_t pixel = 0;
        for (int i = 0; i < PixelBytes; ++i)
            pixel |= uint32_t{bytes[i]} << 8 * i;
        rgb[0] = red.Extract(pixel);
        rgb[1] = green.Extract(pixel);
        rgb[2] = blue.Extract(pixel);
    });
}

VECTORIZED void ConvertRGBToMask16(std::span<const uint8_t> input, uint8_t* output)
{
    ForEachPixel<ColorPixelBytes, Mask16PixelBytes>(input, output, [](const uint8_t* rgb, uint8_t* bytes) {
        // The masks are constants, so the fields are worked out at compile time and a pixel costs
        // only shifts and ors.
        constexpr CBitField Red(RGB555Masks[0], Mask16PixelBytes * 8);
        constexpr CBitField Green(RGB555Masks[1], Mask16PixelBytes * 8);
        constexpr CBitField Blue(RGB555Masks[2], Mask16PixelBytes * 8);
        const auto pixel = static_cast<uint16_t>(Red.Place(rgb[0]) | Green.Place(rgb[1]) | Blue.Place(rgb[2]));
        bytes[0] = static_cast<uint8_t>(pixel);
        bytes[1] = static_cast<uint8_t>(pixel >> 8);
    });
}

VECTORIZED void InvertYCC(std::span<const uint8_t> input, uint8_t* output)
{
    ForEachPixel<ColorPixelBytes, ColorPixelBytes>(input, output, NegateYCC);
}

void InvertRGB(std::span<const uint8_t> input, uint8_t* output)
{
    // Each channel is complemented alike, 10 becoming 245, so the loop runs over single bytes and
    // the order of the channels does not matter.
    ForEachPixel<1, 1>(input, output,
                       [](const uint8_t* channel, uint8_t* negative) { *negative = static_cast<uint8_t>(~*channel); });
}

VECTORIZED void ExchangeRedAndBlue(std::span<const uint8_t> input, uint8_t* output)
{
    // Storing blue first would overwrite the red that is still needed if rgb pointed into the
    // output; it points into the copy that ForEachPixel makes.
    ForEachPixel<ColorPixelBytes, ColorPixelBytes>(input, output, [](const uint8_t* rgb, uint8_t* bgr) {
        bgr[0] = rgb[2];
        bgr[1] = rgb[1];
        bgr[2] = rgb[0];
    });
}

} // namespace

VECTORIZED void ConvertRGBToYCC(std::span<const uint8_t> input, uint8_t* output)
{
    ForEachPixel<ColorPixelBytes, ColorPixelBytes>(input, output, [](const uint8_t* rgb, uint8_t* ycc) {
        const CYCCPixel pixel = RGBToYCC(rgb[0], rgb[1], rgb[2]);
        ycc[0] = pixel.Y;
        ycc[1] = static_cast<uint8_t>(pixel.Cb);
        ycc[2] = static_cast<uint8_t>(pixel.Cr);
    });
}

VECTORIZED void ConvertYCCToRGB(std::span<const uint8_t> input, uint8_t* output)
{
    ForEachPixel<ColorPixelBytes, ColorPixelBytes>(input, output, [](const uint8_t* ycc, uint8_t* rgb) {
        // Chroma is stored as a signed byte in an unsigned one. The casts read 0xFF as -1; without
        // them it would count as 255.
        const CRGBPixel pixel = YCCToRGB(ycc[0], static_cast<int8_t>(ycc[1]), static_cast<int8_t>(ycc[2]));
        rgb[0] = pixel.Red;
        rgb[1] = pixel.Green;
        rgb[2] = pixel.Blue;
    });
}

VECTORIZED void ConvertYCCToGray(std::span<const uint8_t> input, uint8_t* output)
{
    ForEachPixel<ColorPixelBytes, 1>(input, output,
                                     [](const uint8_t* ycc, uint8_t* gray) { *gray = LuminanceToGray(ycc[0]); });
}

VECTORIZED void ConvertGrayToYCC(std::span<const uint8_t> input, uint8_t* output)
{
    // Zero is neutral in signed chroma, so the pixel stays grey.
    ForEachPixel<1, ColorPixelBytes>(input, output, [](const uint8_t* gray, uint8_t* ycc) {
        ycc[0] = GrayToLuminance(*gray);
        ycc[1] = 0;
        ycc[2] = 0;
    });
}

CRGBToYCCPump::CRGBToYCCPump()
    : CUnitConvertPump(ColorPixelBytes, ColorPixelBytes)
{
}

void CRGBToYCCPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ConvertRGBToYCC(input, output);
}

CYCCToRGBPump::CYCCToRGBPump()
    : CUnitConvertPump(ColorPixelBytes, ColorPixelBytes)
{
}

void CYCCToRGBPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ConvertYCCToRGB(input, output);
}

CYCCToGrayPump::CYCCToGrayPump()
    : CUnitConvertPump(ColorPixelBytes, 1)
{
}

void CYCCToGrayPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ConvertYCCToGray(input, output);
}

CGrayToYCCPump::CGrayToYCCPump()
    : CUnitConvertPump(1, ColorPixelBytes)
{
}

void CGrayToYCCPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ConvertGrayToYCC(input, output);
}

CColorMapToRGBPump::CColorMapToRGBPump(std::span<const RGBQUAD> palette)
    : CUnitConvertPump(1, ColorPixelBytes)
{
    // A longer palette is cut off at the size of m_palette; a shorter one fills only the first
    // entries.
    std::copy_n(palette.begin(), std::min(palette.size(), m_palette.size()), m_palette.begin());
}

void CColorMapToRGBPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    LookUpColors(input, output, m_palette);
}

CFromMaskToRGBPump::CFromMaskToRGBPump(int bitsPerPixel, const CColorMasks& masks)
    : CUnitConvertPump(bitsPerPixel / 8, ColorPixelBytes)
    , m_bitsPerPixel(bitsPerPixel)
    , m_masks(masks)
{
    // Convert treats each depth other than 16 as 32, so no other may get past here.
    Assert(bitsPerPixel == Mask16PixelBytes * 8 || bitsPerPixel == Mask32PixelBytes * 8);
    Assert(AreMasksDisjoint(masks));
}

void CFromMaskToRGBPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    if (m_bitsPerPixel == Mask16PixelBytes * 8)
        ExtractBitFields<Mask16PixelBytes>(input, output, m_masks);
    else
        ExtractBitFields<Mask32PixelBytes>(input, output, m_masks);
}

CRGBToMask16Pump::CRGBToMask16Pump()
    : CUnitConvertPump(ColorPixelBytes, Mask16PixelBytes)
{
}

void CRGBToMask16Pump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ConvertRGBToMask16(input, output);
}

CInverseBrightnessPump::CInverseBrightnessPump()
    : CUnitConvertPump(ColorPixelBytes, ColorPixelBytes)
{
}

void CInverseBrightnessPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    InvertYCC(input, output);
}

CInverseColorPump::CInverseColorPump()
    : CUnitConvertPump(ColorPixelBytes, ColorPixelBytes)
{
}

void CInverseColorPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    InvertRGB(input, output);
}

CReverseRGBPump::CReverseRGBPump()
    : CUnitConvertPump(ColorPixelBytes, ColorPixelBytes)
{
}

void CReverseRGBPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ExchangeRedAndBlue(input, output);
}
