#include "StripDecoder.h"

#include "TiffImage.h"

namespace {

// What one step asks for: little enough to be in the cache still when the next pump reads it.
constexpr int StepBytes = 0x20000;

bool HasWordSamples(const CTiffPage& page)
{
    return page.Depth == GetColorTypeBitsAndSamples(ImageColorType::Gray16);
}

void SwapWordBytes(std::span<uint8_t> words)
{
    for (size_t i = 0; i + 1 < words.size(); i += sizeof(uint16_t))
        std::swap(words[i], words[i + 1]);
}

} // namespace

CStripDecoder::CStripDecoder(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines,
                    {.Minimum = directory.Page().LineBytes(),
                     .Granularity = HasWordSamples(directory.Page()) ? int{sizeof(uint16_t)} : 1})
{
}

CStripDecoder::CStripDecoder(const CTiffImage& directory, CLineRange lines, CPortNeeds lineNeeds)
    : m_page(directory.Page())
    , m_strips(directory)
    , m_maxLineBytes(static_cast<int>(lineNeeds.Minimum))
    , m_hasBigEndianWords(HasWordSamples(m_page) && directory.ByteOrder() == std::endian::big)
    , m_firstLine(lines.First)
    , m_endLine(lines.First + lines.Within(m_page.Height).Count)
    , m_line(RoundDown(lines.First, m_page.RowsPerStrip))
{
    SetOutput(0, lineNeeds);
}

ProcessResult CStripDecoder::Process()
{
    const std::span<uint8_t> room = GetOutputBlock(0, StepBytes + m_maxLineBytes);
    int written = 0;
    while (m_line < m_endLine && std::ssize(room) - written >= m_maxLineBytes)
        written += ReadLine(room.subspan(written, m_maxLineBytes));
    if (m_hasBigEndianWords)
        SwapWordBytes(room.first(written));
    Commit(0, written);
    return m_line < m_endLine ? ProcessResult::NothingMore : ProcessResult::Finished;
}

// Returns the bytes to deliver.
int CStripDecoder::ReadLine(std::span<uint8_t> room)
{
    const int rowInStrip = m_line % m_page.RowsPerStrip;
    if (rowInStrip == 0)
        StartStrip(m_page.Strips[m_line / m_page.RowsPerStrip]);

    int bytes = 0;
    if (m_line < m_firstLine)
        SkipLine(room);
    else
        bytes = DecodeLine(room);

    if (rowInStrip == m_page.RowsPerStrip - 1)
        FinishStrip();
    ++m_line;
    return bytes;
}
