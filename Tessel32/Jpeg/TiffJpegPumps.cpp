#include "TiffJpegPumps.h"

#include "JpegDecompressor.h"
#include "TiffImage.h"

namespace {

CJpegFrame GetFrame(const CTiffPage& page)
{
    return {{page.Width, page.Height}, page.Depth.SamplesPerPixel, page.Resolution};
}

bool Contains(const CTiffRange& range, int64_t position)
{
    return range.Offset <= position && position < int64_t{range.Offset} + range.Size;
}

// Some writers name a whole stream as the header, and let the strips point into it.
bool IsHeaderWholeStream(const CTiffPage& page)
{
    return Contains(page.JpegHeader, page.Strips.First().Offset)
           && Contains(page.JpegHeader, page.Strips.Last().Offset);
}

// The decoder reads ahead of the lines that it delivers, so it gets the strips as one stream. However they overlap,
// that is no longer than the file.
CArray<CFileRange> GetCodedRanges(const CTiffPage& page, int64_t headerEnd, int64_t fileLength)
{
    CArray<CFileRange> ranges;
    int64_t bytesLeft = fileLength;
    for (const CTiffRange& strip : page.Strips) {
        // The last strip ends at its end-of-image marker, whatever its count says.
        const int64_t size = &strip == &page.Strips.Last() ? bytesLeft : std::min<int64_t>(strip.Size, bytesLeft);
        ranges.Add({strip.Offset, strip.Offset + size});
        bytesLeft -= size;
    }

    // The header of the scan, or all headers, may stand at the start of the first strip.
    const CTiffRange& first = page.Strips.First();
    const bool isHeaderBehind = page.JpegHeader.Offset > first.Offset;
    if (!isHeaderBehind && headerEnd > first.Offset)
        ranges.First().Begin = headerEnd;
    return ranges;
}

} // namespace

CTiffJpegReadPump::CTiffJpegReadPump(const CTiffImage& directory, CLineRange lines)
    : CJpegReadPump(directory.FileName(), GetFrame(directory.Page()), lines)
    , m_directory(directory)
{
}

void CTiffJpegReadPump::OpenStream(CJpegDecompressor& decompressor)
{
    const CTiffPage& page = m_directory.Page();
    CJpegFileSource& source = decompressor.Source();
    source.ContinueWith({CFileRange{.Begin = page.JpegHeader.Offset}});
    decompressor.ReadHeader();
    decompressor.SetHeight(page.Height);
    if (IsHeaderWholeStream(page))
        return;

    if (page.Strips.Size() > 1)
        decompressor.ExpectRestartsEvery(std::min(page.RowsPerStrip, page.Height));
    source.ContinueWith(GetCodedRanges(page, source.Position(), decompressor.FileLength()));
}

CTiffJpegWritePump::CTiffJpegWritePump(CTiffImage& directory, int quality)
    : CJpegWritePump(directory.File(), GetFrame(directory.Page()), quality)
    , m_directory(directory)
{
    Assert(directory.Page().Depth.BitsPerSample == BITS_IN_JSAMPLE);
}

void CTiffJpegWritePump::Start()
{
    m_headerBegin = m_directory.File().SeekToEnd();
    CJpegWritePump::Start();
    m_stripBegin = m_directory.File().GetPosition();
}

void CTiffJpegWritePump::FinishFile()
{
    m_directory.SetRowsPerStrip(m_directory.Page().Height);
    m_directory.SetJpegHeader(m_headerBegin, m_stripBegin - m_headerBegin);
    m_directory.AddStrip(m_stripBegin, m_directory.File().GetPosition() - m_stripBegin);
    m_directory.WriteIfd();
}
