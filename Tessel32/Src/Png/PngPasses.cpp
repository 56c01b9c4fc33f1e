#include "PngPasses.h"

namespace {

// What the windows of the passes may hold in memory together, with one row of each at least. Their other rows lie in
// temporary files.
constexpr int64_t PassWindowBytes = 1 << 20;

// The first row of a pass whose line is not above the given one.
int FirstPassRowFrom(int line, int pass)
{
    return static_cast<int>(CeilDiv(std::max(line - PNG_PASS_START_ROW(pass), 0), 1 << PNG_PASS_ROW_SHIFT(pass)));
}

// Where the pixels of a row of a pass lie in the row of the page.
struct CPassColumns {
    int Count;
    int Start;
    int Step;
};

template<int PixelBytes>
void SpreadPixels(const uint8_t* passRow, CPassColumns columns, uint8_t* row)
{
    for (int column = 0; column < columns.Count; ++column) {
        std::copy_n(passRow + column * PixelBytes, PixelBytes,
                    row + (columns.Start + column * columns.Step) * PixelBytes);
    }
}

// Packed pixels are added to what the row holds.
void SpreadPackedPixels(const uint8_t* passRow, CPassColumns columns, int pixelBits, uint8_t* row)
{
    const int mask = (1 << pixelBits) - 1;
    for (int column = 0; column < columns.Count; ++column) {
        const int from = column * pixelBits;
        const int to = (columns.Start + column * columns.Step) * pixelBits;
        const int pixel = (passRow[from / 8] >> (8 - pixelBits - from % 8)) & mask;
        row[to / 8] |= static_cast<uint8_t>(pixel << (8 - pixelBits - to % 8));
    }
}

// Puts the pixels of a row of a pass where they belong in a row of the page. The passes of a row together set all its
// pixels. Packed ones are added, so their row starts as zeros, and keeps them beyond its last pixel.
void SpreadPassRow(std::span<const uint8_t> passRow, int pass, int pixelBits, int width, std::span<uint8_t> row)
{
    const CPassColumns columns{PNG_PASS_COLS(width, pass), PNG_PASS_START_COL(pass), PNG_PASS_COL_OFFSET(pass)};
    if (pixelBits < 8)
        return SpreadPackedPixels(passRow.data(), columns, pixelBits, row.data());
    if (columns.Step == 1) {
        std::ranges::copy(passRow, row.begin());
    } else if (pixelBits == 8) {
        SpreadPixels<1>(passRow.data(), columns, row.data());
    } else {
        Assert(pixelBits == 8 * ColorPixelBytes);
        SpreadPixels<ColorPixelBytes>(passRow.data(), columns, row.data());
    }
}

uint8_t* AccessRow(CJpegVirtualArray& store, int row, bool willChange)
{
    uint8_t** const rows = store.Access(row, 1, willChange);
    Assert(rows != nullptr);
    return *rows;
}

} // namespace

CPngPasses::CPngPasses(const CPngHeader& header, CLineRange lines)
    : m_width(header.Size.cx)
    , m_pixelBits(GetColorTypeBitsAndSamples(header.RowType()).BitsPerPixel())
    , m_rowBytes(header.RowBytes())
{
    m_passes.Reserve(PNG_INTERLACE_ADAM7_PASSES);
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        CPass& kept = m_passes.Add({});
        kept.Columns = PNG_PASS_COLS(m_width, pass);
        kept.Rows = PNG_PASS_ROWS(header.Size.cy, pass);
        kept.FirstRow = FirstPassRowFrom(lines.First, pass);
        kept.RowLimit = kept.Columns == 0 ? kept.FirstRow : FirstPassRowFrom(lines.First + lines.Count, pass);
        kept.RowBytes = PackedRowBytes(kept.Columns, m_pixelBits);
    }
    KeepRows();
}

// Every pass that is kept has the same share of its rows in memory, and one row at least.
void CPngPasses::KeepRows()
{
    int64_t keptBytes = 0;
    for (const CPass& pass : m_passes)
        keptBytes += (pass.RowLimit - pass.FirstRow) * pass.RowBytes;

    for (CPass& pass : m_passes) {
        const int rows = pass.RowLimit - pass.FirstRow;
        if (rows == 0)
            continue;
        const int64_t windowRows =
            keptBytes <= PassWindowBytes ? rows : std::clamp<int64_t>(rows * PassWindowBytes / keptBytes, 1, rows);
        pass.WindowBytes = CArray<uint8_t>(windowRows * pass.RowBytes);
        pass.Window = CArray<uint8_t*>(windowRows);
        for (int64_t row = 0; row < windowRows; ++row)
            pass.Window[row] = pass.WindowBytes.Data() + row * pass.RowBytes;
        pass.Store = std::make_unique<CJpegVirtualArray>(pass.RowBytes, rows, 1);
        pass.Store->SetWindow({pass.Window.begin(), pass.Window.end()});
    }
}

void CPngPasses::Decode(CPngDecoder& decoder)
{
    CArray<uint8_t> row(m_rowBytes);
    for (CPass& pass : m_passes) {
        // The library leaves out a pass without pixels.
        if (pass.Columns == 0)
            continue;
        for (int y = 0; y < pass.Rows; ++y) {
            if (y < pass.FirstRow || y >= pass.RowLimit) {
                decoder.ReadRow({});
                continue;
            }
            decoder.ReadRow(row);
            std::copy_n(row.Data(), pass.RowBytes, AccessRow(*pass.Store, y - pass.FirstRow, true));
        }
    }
}

void CPngPasses::TakeRow(int line, std::span<uint8_t> row)
{
    if (m_pixelBits < 8)
        std::ranges::fill(row, uint8_t{0});
    for (int index = 0; index < PNG_INTERLACE_ADAM7_PASSES; ++index) {
        CPass& pass = m_passes[index];
        if (pass.Columns == 0 || !PNG_ROW_IN_INTERLACE_PASS(line, index))
            continue;
        const int passRow = (line - PNG_PASS_START_ROW(index)) >> PNG_PASS_ROW_SHIFT(index);
        const uint8_t* const kept = AccessRow(*pass.Store, passRow - pass.FirstRow, false);
        SpreadPassRow({kept, static_cast<size_t>(pass.RowBytes)}, index, m_pixelBits, m_width, row);
    }
}

void CPngPasses::Close()
{
    for (CPass& pass : m_passes) {
        if (pass.Store != nullptr)
            pass.Store->Close();
    }
}
