/*
 * Packs and unpacks rows as literals and repeats. PackBits goes through a row by runs of equal
 * bytes and holds back those too short to repeat, until WriteLiteral puts them out together.
 * DecodeLine takes packets until its row is full, and a packet that would reach into the next row
 * makes the data invalid.
 */
#include "PackBitsPumps.h"

#include "TiffImage.h"

namespace {

constexpr int8_t NoOperation = -128;

// Of what we write.
constexpr int MinRepeatBytes = 3;
constexpr int MaxRepeatBytes = 127;
constexpr int FullLiteralBytes = 124; // a pair of equal bytes may make it one more

// Only a literal is longer than its bytes, and a repeat behind it makes up for that.
constexpr int MaxPackedBytes(int bytes)
{
    // For 248 bytes without equal neighbours, two literals take 250 bytes, and this gives 251.
    return bytes + bytes / FullLiteralBytes + 1;
}

uint8_t* WriteLiteral(const uint8_t* begin, const uint8_t* end, uint8_t* output)
{
    // An empty literal would get the control byte -1, which announces a repeat.
    if (begin == end)
        return output;
    *output++ = static_cast<uint8_t>(end - begin - 1);
    return std::copy(begin, end, output);
}

uint8_t* PackBits(std::span<const uint8_t> row, uint8_t* output)
{
    const uint8_t* const end = row.data() + row.size();
    const uint8_t* literal = row.data();
    for (const uint8_t* run = literal; run != end;) {
        const uint8_t* const limit = run + std::min<ptrdiff_t>(end - run, MaxRepeatBytes);
        const uint8_t* runEnd = run + 1;
        while (runEnd != limit && *runEnd == *run)
            ++runEnd;

        // The row A B B B C becomes 0 A, -2 B, 0 C. A run of two stays in the literal around it,
        // where it costs no control byte of its own.
        if (runEnd - run >= MinRepeatBytes) {
            output = WriteLiteral(literal, run, output);
            *output++ = static_cast<uint8_t>(1 - (runEnd - run));
            *output++ = *run;
            literal = runEnd;
        } else if (runEnd - literal >= FullLiteralBytes) {
            output = WriteLiteral(literal, runEnd, output);
            literal = runEnd;
        }
        run = runEnd;
    }
    return WriteLiteral(literal, end, output);
}

} // namespace

CReadPackBits::CReadPackBits(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines)
{
}

int CReadPackBits::DecodeLine(std::span<uint8_t> line)
{
    for (std::span<uint8_t> rest = line; !rest.empty();) {
        const auto control = static_cast<int8_t>(m_strips.ReadByte());
        // This must come before the count, which would make it a repeat of 129 bytes.
        if (control == NoOperation)
            continue;
        const size_t count = std::abs(control) + 1;
        m_strips.CheckData(count <= rest.size());
        if (control >= 0)
            m_strips.Read(rest.first(count));
        else
            std::ranges::fill(rest.first(count), m_strips.ReadByte());
        rest = rest.subspan(count);
    }
    return static_cast<int>(line.size());
}

CWritePackBits::CWritePackBits(CTiffImage& directory)
    : CStripEncoder(directory, {.Minimum = directory.Page().LineBytes()}, MaxPackedBytes(directory.Page().LineBytes()))
{
}

size_t CWritePackBits::FindLineEnd(std::span<const uint8_t> input) const
{
    const size_t lineBytes = m_page.LineBytes();
    // Every row has the same length, so the data is not searched; less than a whole row gives 0.
    return input.size() < lineBytes ? 0 : lineBytes;
}

uint8_t* CWritePackBits::EncodeLine(std::span<const uint8_t> line, uint8_t* output)
{
    return PackBits(line, output);
}
