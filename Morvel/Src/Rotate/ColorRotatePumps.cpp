// A turned page cannot be made in the order in which its lines are stored, so a band of it is read into memory: some
// columns of every row for a quarter turn, some rows for a half turn. The band is the only copy of those pixels; they
// are turned on their way into the pipe. A quarter turn goes by tiles, so that each piece of a row that comes into the
// cache serves many output lines.

#include "ColorRotatePumps.h"

#include "ColorFlipHorizontalPump.h"
#include "GuillotinePump.h"
#include "LargePages.h"
#include "PipeLine.h"
#include "StandardPumps.h"
#include "SystemServices.h"

#include <cstring>

namespace {

constexpr int BandPipeBytes = 0x40000;
constexpr int TileLines = 64;
constexpr int TileWidth = 8;
constexpr int PrefetchDistancePixels = 2 * TileWidth;
constexpr int CacheLinePixels = 64 / ColorPixelBytes;

int64_t MemoryBudgetBytes()
{
    const MEMORYSTATUS memory = GlobalMemoryStatus();
    return static_cast<int64_t>(std::max(memory.AvailablePhysical / 2, memory.TotalPhysical / 4));
}

// Where the pixels of the turned page lie in a band. The steps are in bytes.
struct CTurnedView {
    const uint8_t* Origin;
    ptrdiff_t PixelStep;
    ptrdiff_t LineStep;

    const uint8_t* Pixel(ptrdiff_t x, ptrdiff_t y) const { return Origin + y * LineStep + x * PixelStep; }
};

// Each column of a tile lies in another row of the band, too far from the last for the processor to foresee.
[[gnu::always_inline]] inline void PrefetchTile(CTurnedView view, ptrdiff_t left, int width, int lineCount)
{
    for (ptrdiff_t x = left; x < std::min<ptrdiff_t>(left + TileWidth, width); ++x) {
        for (ptrdiff_t y = 0; y < lineCount; y += CacheLinePixels)
            __builtin_prefetch(view.Pixel(x, y));
    }
}

template<int PixelBytes>
void CopyByTiles(CTurnedView view, int width, int lineCount, uint8_t* __restrict output)
{
    for (ptrdiff_t left = 0; left < width; left += TileWidth) {
        PrefetchTile(view, left + PrefetchDistancePixels, width, lineCount);
        const ptrdiff_t right = std::min<ptrdiff_t>(left + TileWidth, width);
        for (ptrdiff_t y = 0; y < lineCount; ++y) {
            for (ptrdiff_t x = left; x < right; ++x)
                std::memcpy(output + (y * width + x) * PixelBytes, view.Pixel(x, y), PixelBytes);
        }
    }
}

} // namespace

CColorRotatePump::CColorRotatePump(const CImageFile& page, ImageRotation rotation, int maxBandBytes)
    : m_page(page)
    , m_rotation(rotation)
    , m_maxBandBytes(maxBandBytes)
{
    const CPageLayout& layout = page.Layout();
    Assert(layout.ColorType == ImageColorType::Gray8 || IsColorColorType(layout.ColorType));
    Assert(IsValidImageSize(layout.Width) && IsValidImageSize(layout.Height));
    Assert(IsValidRotation(rotation) && rotation != ImageRotation::None);

    m_pixelBytes = GetColorTypeBitsAndSamples(layout.ColorType).SamplesPerPixel;
    m_outputLineBytes = (IsQuarterTurn(rotation) ? layout.Height : layout.Width) * m_pixelBytes;
    m_outputHeight = IsQuarterTurn(rotation) ? layout.Width : layout.Height;
    SetOutput(0, {.Minimum = std::min(IsQuarterTurn(rotation) ? TileLines : 1, m_outputHeight) * m_outputLineBytes});
}

void CColorRotatePump::Start()
{
    m_bandBegin = m_bandEnd = m_line = 0;
}

ProcessResult CColorRotatePump::Process()
{
    if (m_line == m_bandEnd)
        ReadNextBand();

    const int wantedLines = std::min(m_bandEnd - m_line, TileLines);
    const std::span<uint8_t> room = GetOutputBlock(0, wantedLines * m_outputLineBytes, m_outputLineBytes);
    const int lineCount = static_cast<int>(room.size()) / m_outputLineBytes;
    if (lineCount < (IsQuarterTurn(m_rotation) ? wantedLines : 1))
        return ProcessResult::NothingMore;

    TurnLines(lineCount, room.data());
    Commit(0, room.size());
    m_line += lineCount;
    if (m_line < m_outputHeight)
        return ProcessResult::CallAgain;
    m_band.FreeBuffer();
    return ProcessResult::Finished;
}

void CColorRotatePump::ReadNextBand()
{
    const int64_t affordableLines = std::min<int64_t>(MemoryBudgetBytes(), m_maxBandBytes) / m_outputLineBytes;
    const int lineCount = static_cast<int>(std::clamp<int64_t>(affordableLines, 1, m_outputHeight - m_line));
    m_bandBegin = m_line;
    m_bandEnd = m_line + lineCount;
    m_band.SetSize(lineCount * m_outputLineBytes);
    PreferLargePages(m_band);

    // Only a right turn takes the page's columns or rows in their own order.
    const int first = m_rotation == ImageRotation::Right ? m_bandBegin : m_outputHeight - m_bandEnd;
    if (IsQuarterTurn(m_rotation))
        ReadBand({}, first, lineCount);
    else
        ReadBand({first, lineCount}, 0, m_page.Layout().Width);
}

void CColorRotatePump::ReadBand(CLineRange rows, int firstColumn, int columnCount)
{
    const int width = m_page.Layout().Width;
    CPipeLine pipeLine;
    CPipe& pipe = pipeLine.AddPipe(BandPipeBytes);
    pipe << m_page.CreateReadPipe(rows);
    if (columnCount < width)
        pipe.Emplace<CGuillotinePump>(firstColumn * m_pixelBytes, (firstColumn + columnCount) * m_pixelBytes,
                                      width * m_pixelBytes);
    pipe.Emplace<CToBufPump>(m_band);
    Assert(pipeLine.Run() == RunResult::Complete);
}

void CColorRotatePump::TurnLines(int lineCount, uint8_t* output) const
{
    const int linesDone = m_line - m_bandBegin;
    const int linesLeft = m_bandEnd - m_line;
    if (m_rotation == ImageRotation::Down) {
        for (int i = 0; i < lineCount; ++i) {
            const auto row = std::span(m_band).subspan((linesLeft - 1 - i) * m_outputLineBytes, m_outputLineBytes);
            MirrorLine(row, m_pixelBytes, output + i * m_outputLineBytes);
        }
        return;
    }

    const int rowBytes = (m_bandEnd - m_bandBegin) * m_pixelBytes;
    const CTurnedView view =
        m_rotation == ImageRotation::Right
            ? CTurnedView{m_band.end() - rowBytes + linesDone * m_pixelBytes, -rowBytes, m_pixelBytes}
            : CTurnedView{m_band.begin() + (linesLeft - 1) * m_pixelBytes, rowBytes, -m_pixelBytes};
    const auto copy = m_pixelBytes == 1 ? CopyByTiles<1> : CopyByTiles<ColorPixelBytes>;
    copy(view, m_page.Layout().Height, lineCount, output);
}

CColorRotateRightPump::CColorRotateRightPump(const CImageFile& page)
    : CColorRotatePump(page, ImageRotation::Right)
{
}

CColorRotateLeftPump::CColorRotateLeftPump(const CImageFile& page)
    : CColorRotatePump(page, ImageRotation::Left)
{
}

CColorRotateDownPump::CColorRotateDownPump(const CImageFile& page)
    : CColorRotatePump(page, ImageRotation::Down)
{
}
