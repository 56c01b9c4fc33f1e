#include "ReadUnpacked.h"

#include <climits>

namespace {

int64_t GetFullStripBytes(const CTiffPage& page)
{
    return int64_t{page.RowsPerStrip} * page.LineBytes();
}

// Whole-byte samples in strips without gaps are one range of the file, whatever size the last strip claims.
bool IsOneRange(const CTiffPage& page)
{
    const auto hasGap = [&page](const CTiffRange& strip, const CTiffRange& next) {
        return next.Offset != strip.Offset + GetFullStripBytes(page);
    };
    return page.Depth.BitsPerSample == CHAR_BIT && std::ranges::adjacent_find(page.Strips, hasGap) == page.Strips.end();
}

} // namespace

CReadUnpacked::CReadUnpacked(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines)
    , m_isOneRange(IsOneRange(m_page))
{
}

void CReadUnpacked::StartStrip(const CTiffRange& strip)
{
    m_strips.StartStrip(strip.Offset, m_isOneRange ? GetFullStripBytes(m_page) : strip.Size);
}

int CReadUnpacked::DecodeLine(std::span<uint8_t> line)
{
    m_strips.Read(line);
    return static_cast<int>(line.size());
}

void CReadUnpacked::SkipLine(std::span<uint8_t> scratch)
{
    m_strips.Skip(std::ssize(scratch));
}
