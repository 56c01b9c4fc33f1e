/*
 * Compares each pixel with the threshold of its column, packs the outcome into a one-bit row and
 * encodes that row as runs. The two row buffers are reused from line to line, so an object can
 * serve only one call at a time.
 */
#include "LineThresholder.h"

#include "Arithmetic.h"
#include "ByteOrder.h"
#include "Vectorized.h"

namespace {

constexpr int PixelsPerByte = 8;

VECTORIZED void FlagBlackPixels(const uint8_t* grey, std::span<const uint8_t> thresholds, uint8_t* __restrict flags)
{
    for (size_t x = 0; x < thresholds.size(); ++x)
        flags[x] = grey[x] >= thresholds[x];
}

// Each flag must be 0 or 1, or the products would carry into each other. The flags 1, 1, 0, 0, 0,
// 0, 0, 0 give 0xC0.
void PackFlags(const uint8_t* flags, std::span<uint8_t> bitmapRow)
{
    // The product has the low bits of eight bytes in its top byte, the first of them highest.
    constexpr uint64_t Gatherer = 0x8040201008040201;
    constexpr int TopByteShift = 56;

    for (size_t i = 0; i < bitmapRow.size(); ++i) {
        const auto eightFlags = LoadInteger<uint64_t>({flags + i * PixelsPerByte, PixelsPerByte});
        bitmapRow[i] = static_cast<uint8_t>(eightFlags * Gatherer >> TopByteShift);
    }
}

} // namespace

// The flags fill whole bytes of the bitmap row, so packing stays within them at any width. Those
// beyond the width keep their initial 0, which is white.
CLineThresholder::CLineThresholder(const BinarGeometry& geometry)
    : m_width(geometry.Width)
    , m_greyLineBytes(geometry.PaddedWidth)
    , m_bitmapRow(PackedRowBytes(m_width, 1))
    , m_blackFlags(m_bitmapRow.Size() * PixelsPerByte, 0)
{
}

CRLELines CLineThresholder::WriteLines(const uint8_t* greyLines, int lineCount, std::span<const uint8_t> thresholds,
                                       std::span<CRun> output)
{
    const CRun* const limit = output.data() + output.size();
    CRun* end = output.data();
    int line = 0;
    // The room is checked for the worst line before each one, so the count returned may be less
    // than asked for, even 0.
    for (; line < lineCount && limit - end >= MaxRLELineRuns(m_width); ++line) {
        FlagBlackPixels(greyLines + ptrdiff_t{line} * m_greyLineBytes, thresholds, m_blackFlags.Data());
        PackFlags(m_blackFlags.Data(), m_bitmapRow);
        end = BitmapRowsToRLE(m_bitmapRow.Data(), end, {.Width = m_width}, 1);
    }
    return {output.data(), end, line};
}
