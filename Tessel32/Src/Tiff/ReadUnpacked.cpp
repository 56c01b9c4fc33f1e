#include "ReadUnpacked.h"

CReadUnpacked::CReadUnpacked(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines)
{
}

// A writer that leaves out the count of the last strip writes 0, and its rows run on to the end of the file. Any other
// strip that ends before its rows do is damaged.
void CReadUnpacked::StartStrip(const CTiffRange& strip)
{
    const bool isCountLeftOut = strip.Size == 0 && &strip == &m_page.Strips.Last();
    m_strips.StartStrip(strip.Offset, isCountLeftOut ? CTiffRange::UnknownSize : strip.Size);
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
