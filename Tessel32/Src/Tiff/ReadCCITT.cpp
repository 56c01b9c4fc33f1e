#include "ReadCCITT.h"

#include "CcittCodes.h"
#include "RLEiPumps.h"
#include "TiffImage.h"

#include <bit>

namespace {

constexpr int EndOfLineZeros = EndOfLineCode.Length - 1;

bool IsAtEndOfLine(CBitReader& bits)
{
    bits.Refill();
    return bits.Peek(EndOfLineZeros) == 0;
}

// Passes whatever stands before the next end-of-line code, any fill bits and the code. Where none follows, the strip
// ends first, which is an error.
void SkipToEndOfLine(CBitReader& bits)
{
    while (!IsAtEndOfLine(bits)) {
        // The zeros of the code can begin only behind the last 1 of those bits.
        bits.Skip(EndOfLineZeros - std::countr_zero(bits.Peek(EndOfLineZeros)));
    }
    while (bits.Read(1) == 0)
        bits.Refill();
}

} // namespace

CReadCCITT::CReadCCITT(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines,
                    {.Minimum = MaxRLEiLineBytes(directory.Page().Width), .Granularity = RLEiLengthBytes})
    , m_decoder(m_strips, m_page.Width)
{
}

void CReadCCITT::StartStrip(const CTiffRange& strip)
{
    CStripDecoder::StartStrip(strip);
    m_decoder.StartStrip();
}

int CReadCCITT::DecodeLine(std::span<uint8_t> line)
{
    CByteWriter lengths(line, std::endian::native);
    int position = 0;
    for (const int change : m_decoder.DecodeOneDimensional().Changes())
        lengths.Write<uint16_t>(static_cast<uint16_t>(change - std::exchange(position, change)));
    lengths.Write<uint16_t>(static_cast<uint16_t>(m_page.Width - position));
    lengths.Write<uint16_t>(RLEiTerminator);

    m_decoder.Bits().SkipToByte();
    return static_cast<int>(line.size() - lengths.BytesLeft());
}

CReadCCITT4::CReadCCITT4(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines, {.Minimum = MaxRLELineBytes(directory.Page().Width), .Granularity = RunBytes})
    , m_decoder(m_strips, m_page.Width)
{
}

void CReadCCITT4::StartStrip(const CTiffRange& strip)
{
    CStripDecoder::StartStrip(strip);
    m_decoder.StartStrip();
    m_isFirstInStrip = true;
}

int CReadCCITT4::DecodeLine(std::span<uint8_t> line)
{
    const bool isT4 = m_page.Compression == TiffCompression::CcittT4;
    return (isT4 ? DecodeT4Line() : m_decoder.DecodeTwoDimensional()).WriteRuns(line.data());
}

// An end-of-line code stands before each line, though some writers leave out that of a strip's first. The code is
// there so that a reader finds the next line whatever went before, so any bits between a full line and the code are
// passed over, as fax files are commonly read. Where both codings may occur, the bit behind it is 0 for the
// two-dimensional one.
const CChangeLine& CReadCCITT4::DecodeT4Line()
{
    CBitReader& bits = m_decoder.Bits();
    const bool hasEndOfLine = !std::exchange(m_isFirstInStrip, false) || IsAtEndOfLine(bits);
    if (hasEndOfLine)
        SkipToEndOfLine(bits);

    if (hasEndOfLine && m_page.HasTwoDimensionalT4 && bits.Read(1) == 0)
        return m_decoder.DecodeTwoDimensional();
    return m_decoder.DecodeOneDimensional();
}
