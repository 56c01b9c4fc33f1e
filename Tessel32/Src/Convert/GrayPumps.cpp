/*
 * Changes the depth of grey pixels, in rows of packed bits or in single bytes and words. Packing
 * and unpacking work on whole rows, because each row begins on a new byte; the other pumps work on
 * single pixels and need no width. Unpacking picks a method by depth: a table, a copy, the high
 * bytes, or a general loop over the bits. Scaling is kept apart from packing, so a full conversion
 * takes two pumps in the right order.
 */
#include "GrayPumps.h"

#include "Arithmetic.h"
#include "PixelLoop.h"

namespace {

constexpr int ByteBits = 8;
constexpr int WordBits = 16;
constexpr int WordBytes = 2;
constexpr int MaxPackedWidth = 65279;

// The number of bits must stay below 32, or the shift is undefined; 4 bits give 15.
constexpr unsigned MaxValue(int bits)
{
    return (1U << bits) - 1;
}

// Called from the initializer lists, so that a bad width or depth is caught before the base class
// receives a size made from it.
int CheckedRowBytes(int width, int bitsPerPixel, int maxBitsPerPixel)
{
    Assert(width >= 1 && width <= MaxPackedWidth);
    Assert(bitsPerPixel >= 1 && bitsPerPixel <= maxBitsPerPixel);
    return PackedRowBytes(width, bitsPerPixel);
}

void KeepHighBytes(std::span<const uint8_t> words, uint8_t* output)
{
    ForEachPixel<WordBytes, 1>(words, output, [](const uint8_t* word, uint8_t* byte) { *byte = word[1]; });
}

// Returns the end of the packed row.
uint8_t* PackRow(std::span<const uint8_t> pixels, uint8_t* packed, int bitsPerPixel)
{
    // Bits that have been written stay in pending above the pendingBits that still count, and the
    // casts cut them off. With 3 bits, the pixels 5, 3, 7 make 101011111: 0xAF is written, one bit
    // is left over, and the end of the row writes it as 0x80.
    unsigned pending = 0;
    int pendingBits = 0;
    for (const uint8_t pixel : pixels) {
        pending = pending << bitsPerPixel | (pixel & MaxValue(bitsPerPixel));
        pendingBits += bitsPerPixel;
        // One test is enough: fewer than 8 bits were waiting and at most 8 are added, so no pixel
        // completes two bytes.
        if (pendingBits >= ByteBits) {
            pendingBits -= ByteBits;
            *packed++ = static_cast<uint8_t>(pending >> pendingBits);
        }
    }
    if (pendingBits > 0)
        *packed++ = static_cast<uint8_t>(pending << (ByteBits - pendingBits));
    return packed;
}

void UnpackBitByBit(const uint8_t* packed, std::span<uint8_t> pixels, int bitsPerPixel)
{
    // Above 8 bits the lowest ones are dropped: a 12-bit 0xABC gives 0xAB.
    const int droppedBits = std::max(bitsPerPixel - ByteBits, 0);
    unsigned pending = 0;
    int pendingBits = 0;
    for (uint8_t& pixel : pixels) {
        // A deep pixel may need two bytes. Bytes are fetched only on demand, so nothing is read
        // beyond the one that holds the row's last pixel.
        for (; pendingBits < bitsPerPixel; pendingBits += ByteBits)
            pending = pending << ByteBits | *packed++;
        pendingBits -= bitsPerPixel;
        pixel = static_cast<uint8_t>((pending >> pendingBits & MaxValue(bitsPerPixel)) >> droppedBits);
    }
}

// For each byte, the pixels that it holds.
template<int Bits>
constexpr auto PixelsOfByte = [] {
    // The leftmost pixel comes from the top bits: with 4 bits, the entry for 0xA7 is 10, 7.
    std::array<std::array<uint8_t, ByteBits / Bits>, UINT8_MAX + 1> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        for (int i = 0; i < ByteBits / Bits; ++i)
            table[byte][i] = static_cast<uint8_t>(byte >> (ByteBits - (i + 1) * Bits) & MaxValue(Bits));
    }
    return table;
}();

template<int Bits>
void UnpackByteByByte(const uint8_t* packed, std::span<uint8_t> pixels)
{
    constexpr size_t PixelsPerByte = ByteBits / Bits;
    // Ten pixels of 1 bit take one copy of 8; the last 2 come from the next byte, bit by bit, as a
    // whole copy would run past the row.
    for (; pixels.size() >= PixelsPerByte; pixels = pixels.subspan(PixelsPerByte))
        std::memcpy(pixels.data(), PixelsOfByte<Bits>[*packed++].data(), PixelsPerByte);
    UnpackBitByBit(packed, pixels, Bits);
}

void UnpackRow(const uint8_t* packed, std::span<uint8_t> pixels, int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return UnpackByteByByte<1>(packed, pixels);
    case 4:
        return UnpackByteByByte<4>(packed, pixels);
    case ByteBits:
        // Unlike memcpy, memmove allows the rows to overlap.
        std::memmove(pixels.data(), packed, pixels.size());
        return;
    // Needs its own case: the general loop reads the first byte as the high one, but these words
    // are little-endian.
    case WordBits:
        return KeepHighBytes({packed, pixels.size() * WordBytes}, pixels.data());
    default:
        return UnpackBitByBit(packed, pixels, bitsPerPixel);
    }
}

} // namespace

CPackGray::CPackGray(int width, int bitsPerPixel)
    : CUnitConvertPump(width, CheckedRowBytes(width, bitsPerPixel, ByteBits))
    , m_width(width)
    , m_bitsPerPixel(bitsPerPixel)
{
}

void CPackGray::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    // The input must be a whole number of rows, since first and subspan may not reach beyond its
    // end. The constructor gave the base class one row as the unit.
    for (; !input.empty(); input = input.subspan(m_width))
        output = PackRow(input.first(m_width), output, m_bitsPerPixel);
}

CUnpackGray::CUnpackGray(int width, int bitsPerPixel)
    : CUnitConvertPump(CheckedRowBytes(width, bitsPerPixel, WordBits), width)
    , m_width(width)
    , m_bitsPerPixel(bitsPerPixel)
{
}

void CUnpackGray::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    const int rowBytes = PackedRowBytes(m_width, m_bitsPerPixel);
    for (; !input.empty(); input = input.subspan(rowBytes), output += m_width)
        UnpackRow(input.data(), {output, output + m_width}, m_bitsPerPixel);
}

CIncreaseGreyPump::CIncreaseGreyPump(int bitsPerPixel)
    : CUnitConvertPump(1, 1)
    , m_bitsPerPixel(bitsPerPixel)
{
    Assert(bitsPerPixel >= 1 && bitsPerPixel <= ByteBits);
    const unsigned darkest = MaxValue(bitsPerPixel);
    // Two bits give 0, 85, 170 and 255. The table covers all byte values, and min keeps one that
    // is too large for the depth at white instead of letting it wrap round.
    for (unsigned value = 0; value < m_levels.size(); ++value)
        m_levels[value] = static_cast<uint8_t>(std::min(value, darkest) * UINT8_MAX / darkest);
}

void CIncreaseGreyPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    // Bilevel pages are the common case, and a comparison vectorizes where a table does not.
    if (m_bitsPerPixel == 1)
        ForEachPixel<1, 1>(input, output, [](const uint8_t* bit, uint8_t* gray) { *gray = *bit != 0 ? UINT8_MAX : 0; });
    else
        std::ranges::transform(input, output, [this](uint8_t value) { return m_levels[value]; });
}

// A depth of 8 gives a shift of 0 and leaves the bytes as they are.
CDecreaseGreyPump::CDecreaseGreyPump(int bitsPerPixel)
    : CUnitConvertPump(1, 1)
    , m_shift(ByteBits - bitsPerPixel)
{
    Assert(bitsPerPixel >= 1 && bitsPerPixel <= ByteBits);
}

void CDecreaseGreyPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ForEachPixel<1, 1>(input, output, [shift = m_shift](const uint8_t* gray, uint8_t* value) {
        *value = static_cast<uint8_t>(*gray >> shift);
    });
}

CByteToWordPump::CByteToWordPump()
    : CUnitConvertPump(1, WordBytes)
{
    SetGranularity(0, PortDirection::Output, WordBytes);
}

void CByteToWordPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    ForEachPixel<1, WordBytes>(input, output, [](const uint8_t* byte, uint8_t* word) {
        // 0xFF becomes 0xFF00, and CWordToBytePump gets the same byte back.
        word[0] = 0;
        word[1] = *byte;
    });
}

CWordToBytePump::CWordToBytePump()
    : CUnitConvertPump(WordBytes, 1)
{
    SetGranularity(0, PortDirection::Input, WordBytes);
}

void CWordToBytePump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    KeepHighBytes(input, output);
}
