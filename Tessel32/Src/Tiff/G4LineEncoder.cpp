/*
 * Turns run-length lines, one at a time, into two-dimensional fax codes. EncodeLine converts the
 * runs to changes, EncodeModes codes these against the reference line, and the two lines then
 * swap, so lines must come in page order. Bits short of a byte stay in m_pending until the next
 * line or EndStrip.
 */
#include "G4LineEncoder.h"

#include "Vectorized.h"

namespace {

using Position = CChangeLine::Position;

// The names a0, a1, b1 and b2 are those of T.4. The writer goes by value, to stay in registers, and its shifts and
// big-endian stores take fewer instructions where the newer ones are there.
VECTORIZED CCcittWriter EncodeModes(CCcittWriter writer, const Position* b1, const Position* const begin, int width)
{
    const Position* a1 = begin;
    for (int a0 = 0;;) {
        const int b2 = b1[1];
        const int offset = *a1 - *b1;
        // A pass leaves a1 alone, since the current run goes on beyond b2.
        if (b2 < *a1) [[unlikely]] {
            writer.Write(PassCode);
            a0 = b2;
            b1 += 2;
        } else if (offset >= -MaxVerticalOffset && offset <= MaxVerticalOffset) [[likely]] {
            a0 = *a1++;
            writer.Write(VerticalCodes[offset + MaxVerticalOffset]);
            if (a0 == width)
                return writer;
            b1 = FindB1AfterChange(b1, a0);
        } else {
            // Changes at even indices turn to black, so there a0 is white. With a0 = 0, a1 at 3
            // and b1 at 10, the offset is -7 and a white run of 3 comes first.
            const RunColor color{static_cast<int>((a1 - begin) & 1)};
            writer.Write(HorizontalCode);
            writer.WriteRun(a1[0] - a0, color);
            writer.WriteRun(a1[1] - a1[0], Opposite(color));
            // Behind the last change, a1[1] is an end mark, so the second run reaches the width.
            a0 = a1[1];
            a1 += 2;
            if (a0 == width)
                return writer;
            b1 = FindB1(b1, a0);
        }
    }
}

} // namespace

CG4LineEncoder::CG4LineEncoder(int width)
    : m_width(width)
    , m_reference(width)
    , m_coding(width)
{
}

uint8_t* CG4LineEncoder::EncodeLine(std::span<const CRun> runs, uint8_t* output)
{
    m_coding.SetRuns(runs);
    const CCcittWriter writer = EncodeModes({output, m_pending}, m_reference.Begin(), m_coding.Begin(), m_width);
    m_pending = writer.Pending();
    m_reference.Swap(m_coding);
    return writer.Output();
}

uint8_t* CG4LineEncoder::EndStrip(uint8_t* output)
{
    CCcittWriter writer(output, std::exchange(m_pending, {}));
    writer.Write(EndOfLineCode);
    writer.Write(EndOfLineCode);
    writer.EndByte();
    m_reference.MakeWhite();
    return writer.Output();
}
