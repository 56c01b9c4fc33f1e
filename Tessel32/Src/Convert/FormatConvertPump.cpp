// The colour types form a ladder,
//
//     RLE - Bitmap - Gray8 - YCC - RGB
//
// and a conversion climbs or descends it one rung at a time. The other depths of grey hang off Gray8. On the way down,
// the binarization leads from grey straight to RLE.

#include "FormatConvertPump.h"

#include "BinarizationPump.h"
#include "ColorPumps.h"
#include "GrayPumps.h"
#include "RLEConvertPumps.h"
#include "RLELinePumps.h"
#include "StandardPumps.h"

namespace {

using enum ImageColorType;

// Appends the stages that lead to one colour type.
class CChainBuilder {
public:
    // Keeps only a reference to the chain, which must outlive the builder.
    CChainBuilder(CCompoundPump& chain, ImageColorType target, CSize size, const CResolution& resolution)
        : m_chain(chain)
        , m_target(target)
        , m_size(size)
        , m_resolution(resolution)
    {
    }

    // Returns the type that the step ends in.
    ImageColorType AddStep(ImageColorType from)
    {
        // Looks at the target only where the way forks. The callers stop once the type is right,
        // so a step is never asked for at the target itself.
        switch (from) {
        case RLE:
            return Add<CRLEToBitmapPump>(Bitmap, m_size.cx);
        case Bitmap:
            // From a bitmap, the grey types and the colours are all reached by way of Gray8.
            return m_target == RLE ? Add<CBitmapToRLEPump>(RLE, m_size.cx) : AddUnpacking(from);
        case Gray8:
            return AddStepFromGray8();
        case Gray16:
            return Add<CWordToBytePump>(Gray8);
        case RGB:
            return Add<CRGBToYCCPump>(YCC);
        case YCC:
            return m_target == RGB ? Add<CYCCToRGBPump>(RGB) : Add<CYCCToGrayPump>(Gray8);
        default:
            // What is left are the other packed greys. Gray4 to Bitmap is binarized to RLE first,
            // and the next step turns that into a bitmap.
            return IsBilevelColorType(m_target) ? AddBinarization(from) : AddUnpacking(from);
        }
    }

    // Colour that is going to lose its chroma is inverted later, as grey.
    bool IsPlaceToInvert(ImageColorType type) const { return !IsColorColorType(type) || IsColorColorType(m_target); }

    // The type must be the one in which the chain ends at this moment, as it decides how the data
    // is read.
    void AddInversion(ImageColorType type)
    {
        if (type == RLE)
            m_chain.Emplace<CRLEInvertPump>(m_size.cx);
        else if (type == RGB)
            m_chain.Emplace<CInverseColorPump>();
        else if (type == YCC)
            m_chain.Emplace<CInverseBrightnessPump>();
        else
            m_chain.Emplace<CInvertPump>();
    }

private:
    static int PackedGreyBits(ImageColorType type) { return GetColorTypeBitsAndSamples(type).BitsPerPixel(); }

    // The result is taken on trust from the caller and has to match what the pump delivers,
    // because the next step is chosen by it.
    template<class Pump, class... Arguments>
    ImageColorType Add(ImageColorType result, const Arguments&... arguments)
    {
        m_chain.Emplace<Pump>(arguments...);
        return result;
    }

    ImageColorType AddStepFromGray8()
    {
        if (IsBilevelColorType(m_target))
            return AddBinarization(Gray8);
        if (IsColorColorType(m_target))
            return Add<CGrayToYCCPump>(YCC);
        if (m_target == Gray16)
            return Add<CByteToWordPump>(Gray16);
        // The order matters: CPackGray takes the low bits of each byte, so the value has to be
        // shifted down first. At 4 bits 0xB7 becomes 0x0B and is packed as 11; without the shift
        // it would be packed as 7.
        m_chain.Emplace<CDecreaseGreyPump>(PackedGreyBits(m_target));
        return Add<CPackGray>(m_target, m_size.cx, PackedGreyBits(m_target));
    }

    ImageColorType AddUnpacking(ImageColorType from)
    {
        // Unpacking leaves the values as small as they were, and the second pump stretches them: a
        // 4-bit 11 becomes the byte 11, then 187.
        m_chain.Emplace<CUnpackGray>(m_size.cx, PackedGreyBits(from));
        return Add<CIncreaseGreyPump>(Gray8, PackedGreyBits(from));
    }

    ImageColorType AddBinarization(ImageColorType from)
    {
        return Add<CBinarizationPump>(RLE, m_size, m_resolution, PackedGreyBits(from));
    }

    CCompoundPump& m_chain;
    ImageColorType m_target;
    CSize m_size;
    CResolution m_resolution;
};

} // namespace

CFormatConvertPump::CFormatConvertPump(ImageColorType from, ImageColorType to, CSize size,
                                       const CResolution& resolution, bool invert)
{
    Assert(IsValidColorType(from) && IsValidColorType(to));

    CChainBuilder builder(*this, to, size, resolution);
    ImageColorType type = from;
    // From RGB to RLE, neither RGB nor YCC is a place to invert, so the chain runs down to Gray8,
    // inverts there, and is then binarized by the loop below.
    if (invert) {
        while (!builder.IsPlaceToInvert(type))
            type = builder.AddStep(type);
        builder.AddInversion(type);
    }
    while (type != to)
        type = builder.AddStep(type);

    // Equal types without inversion add no stage, but the compound still needs a child to carry
    // the data.
    if (!HasChildren())
        Emplace<CTransferPump>();
}

std::unique_ptr<CPump> CreateConvertPump(CPageLayout& layout, ImageColorType to)
{
    // A null result means that the data can be used as it is.
    if (layout.ColorType == to)
        return nullptr;
    // The pump is built before the layout changes, as it needs the old type; if the constructor
    // throws, the layout is still true.
    auto pump = std::make_unique<CFormatConvertPump>(layout.ColorType, to, layout.Size(), layout.Resolution);
    layout.ColorType = to;
    return pump;
}
