/*
 * Turns lines that arrive as run lengths into fax codes for the strips of a TIFF page. The base
 * class asks both writers two things: FindLineEnd tells how many input bytes the next line takes,
 * its terminator included, and EncodeLine codes that line and returns the new end of the output.
 */
#include "WriteCCITT.h"

#include "RLEiPumps.h"
#include "TiffImage.h"

CWriteCCITT::CWriteCCITT(CTiffImage& directory)
    : CStripEncoder(directory, {.Minimum = MaxRLEiLineBytes(directory.Page().Width), .Granularity = RLEiLengthBytes},
                    GetCcittLineRoom(directory.Page().Width))
{
}

size_t CWriteCCITT::FindLineEnd(std::span<const uint8_t> input) const
{
    for (size_t offset = 0; offset < input.size(); offset += RLEiLengthBytes) {
        if (LoadInteger<uint16_t>(input, offset, std::endian::native) == RLEiTerminator)
            return offset + RLEiLengthBytes;
    }
    // No terminator has come yet, so the input does not hold a complete line.
    return 0;
}

uint8_t* CWriteCCITT::EncodeLine(std::span<const uint8_t> line, uint8_t* output)
{
    Assert(std::ssize(line) <= MaxRLEiLineBytes(m_page.Width));
    CByteReader lengths(line.first(line.size() - RLEiLengthBytes), std::endian::native);
    CCcittWriter writer(output, {});
    int pixelsLeft = m_page.Width;
    // Runs alternate from white, so a line that begins with black has to open with a white run of
    // length 0.
    for (RunColor color = RunColor::White; lengths.BytesLeft() > 0; color = Opposite(color)) {
        const int run = lengths.Read<uint16_t>();
        pixelsLeft -= run;
        Assert(pixelsLeft >= 0);
        writer.WriteRun(run, color);
    }
    // Fills up the last byte, since the next line has to begin on a byte of its own.
    if (writer.Pending().Count > 0)
        writer.EndByte();
    return writer.Output();
}

CWriteCCITT4::CWriteCCITT4(CTiffImage& directory)
    : CStripEncoder(directory, {.Minimum = MaxRLELineBytes(directory.Page().Width), .Granularity = RunBytes},
                    GetCcittLineRoom(directory.Page().Width))
    , m_encoder(m_page.Width)
{
}

size_t CWriteCCITT4::FindLineEnd(std::span<const uint8_t> input) const
{
    const std::span<const CRun> runs = AsRuns(input);
    const CRun* const end = RLESkipLines(runs, 1);
    return end == nullptr ? 0 : RLEBytes(runs.data(), end);
}

uint8_t* CWriteCCITT4::EncodeLine(std::span<const uint8_t> line, uint8_t* output)
{
    Assert(RLEIsValidBlock(AsRuns(line), m_page.Width));
    return m_encoder.EncodeLine(AsRuns(line.first(line.size() - RunBytes)), output); // before the terminator
}
