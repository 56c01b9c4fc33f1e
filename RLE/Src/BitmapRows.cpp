// Conversion between packed rows and run-length lines, 64 pixels at a time.
//
// Both directions go through the word of changes, which has a 1 at each pixel that differs from the one before it. It
// is the pixels XOR themselves moved by one, and the pixels are its running XOR.

#include "RLELine.h"

#include "Arithmetic.h"
#include "ByteOrder.h"
#include "Vectorized.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The leftmost pixel is the most significant bit.
using PixelWord = uint64_t;

constexpr int WordBytes = sizeof(PixelWord);
constexpr int WordPixels = std::numeric_limits<PixelWord>::digits;
constexpr PixelWord AllPixels = ~PixelWord{0};
constexpr PixelWord FirstPixel = PixelWord{1} << (WordPixels - 1);

PixelWord LoadPixels(const uint8_t* bytes, int byteCount)
{
    PixelWord word = 0;
    std::memcpy(&word, bytes, byteCount);
    return InByteOrder(word, std::endian::big);
}

void StorePixels(PixelWord pixels, uint8_t* bytes, int byteCount)
{
    const PixelWord word = InByteOrder(pixels, std::endian::big);
    std::memcpy(bytes, &word, byteCount);
}

PixelWord WhiteWord(const CBitmapRowFormat& format)
{
    return format.Polarity == BitmapPolarity::BlackIsOne ? 0 : AllPixels;
}

int RowStride(const CBitmapRowFormat& format)
{
    return RoundUp(PackedRowBytes(format.Width, 1), format.RowAlignment);
}

VECTORIZED CRun* RowToLine(const uint8_t* row, int width, PixelWord white, CRun* output)
{
    // The starts and ends of the runs are simply the positions of the changes, one after another.
    auto* positions = reinterpret_cast<uint8_t*>(output);
    PixelWord previousPixel = 0;
    const auto writeChanges = [&](PixelWord pixels, int x) {
        PixelWord changes = pixels ^ (pixels >> 1 | previousPixel);
        previousPixel = pixels << (WordPixels - 1);
        while (changes != 0) {
            const int offset = std::countl_zero(changes);
            changes ^= FirstPixel >> offset;
            const auto position = static_cast<uint16_t>(x + offset);
            std::memcpy(positions, &position, sizeof(position));
            positions += sizeof(position);
        }
    };

    int x = 0;
    for (; x + WordPixels <= width; x += WordPixels, row += WordBytes)
        writeChanges(LoadPixels(row, WordBytes) ^ white, x);

    // The last word is never full, so its white rest ends a run that reaches the edge.
    const int restPixels = width - x;
    writeChanges((LoadPixels(row, PackedRowBytes(restPixels, 1)) ^ white) & ~(AllPixels >> restPixels), x);

    output = reinterpret_cast<CRun*>(positions);
    *output++ = RLETerminator;
    return output;
}

RLELine LineToRow(RLELine line, int width, PixelWord white, std::span<uint8_t> row)
{
    // Each change inverts the rest of its own word here, and the later words when they are stored.
    std::array<PixelWord, MaxRLESize / WordPixels + 1> words;
    std::fill_n(words.begin(), width / WordPixels + 1, 0);
    const auto invertFrom = [&](unsigned x) { words[x / WordPixels] ^= AllPixels >> (x % WordPixels); };
    for (; !line->IsTerminator(); ++line) {
        invertFrom(std::min<int>(line->Start, width));
        invertFrom(std::min<int>(line->End, width));
    }

    const PixelWord* word = words.data();
    PixelWord background = white;
    for (; row.size() >= WordBytes; row = row.subspan(WordBytes), ++word) {
        StorePixels(*word ^ background, row.data(), WordBytes);
        background ^= (*word & 1) * AllPixels;
    }
    if (!row.empty())
        StorePixels(*word ^ background, row.data(), static_cast<int>(row.size()));
    return line + 1;
}

} // namespace

CRun* BitmapRowsToRLE(const uint8_t* rows, CRun* output, const CBitmapRowFormat& format, int rowCount)
{
    const int stride = RowStride(format);
    for (int y = 0; y < rowCount; ++y, rows += stride)
        output = RowToLine(rows, format.Width, WhiteWord(format), output);
    return output;
}

const CRun* RLEToBitmapRows(RLELine lines, uint8_t* rows, const CBitmapRowFormat& format, int rowCount)
{
    Assert(IsValidRLESize(format.Width) && WordBytes % format.RowAlignment == 0);
    const size_t stride = RowStride(format);
    for (int y = 0; y < rowCount; ++y, rows += stride)
        lines = LineToRow(lines, format.Width, WhiteWord(format), {rows, stride});
    return lines;
}
