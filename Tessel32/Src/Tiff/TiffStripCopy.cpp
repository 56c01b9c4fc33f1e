// A page that is only relabelled, or moved into another file, keeps the very bytes of its strips: a JPEG page loses
// nothing more, and no page is coded again. The new page's directory is the one that its writer would make, and so is
// the resolution that the header of a JPEG stream states.

#include "TiffFile.h"

#include "JpegCompressor.h"
#include "JpegFileSource.h"
#include "ReadStrips.h"
#include "TiffImage.h"

#include <array>

namespace {

constexpr int CopyBlockBytes = 0x10000;

bool AreCodedAlike(const CTiffPage& page, const CTiffPage& model)
{
    return page.Size() == model.Size() && page.Depth == model.Depth && page.Compression == model.Compression
           && page.Photometric == model.Photometric && page.FillOrder == TiffFillOrder::HighBitFirst
           && !page.HasTwoDimensionalT4;
}

// A count that is unknown, or 0 because its writer left it out, may stand for bytes up to the end of the file.
bool LiesInFile(const CTiffRange& range, int64_t fileLength)
{
    const bool isCounted = range.Size != 0 && range.Size != CTiffRange::UnknownSize;
    return isCounted && int64_t{range.Offset} + range.Size <= fileLength;
}

// As our writers leave it: whole in the file, not empty, and just the rows when they are unpacked. A reader takes the
// rows of an unpacked strip whatever its count, and may take a count of 0 for the rest of the file, so a copy of the
// counted bytes alone could read otherwise.
bool IsStripAsWritten(const CTiffPage& page, int strip, int64_t fileLength)
{
    const CTiffRange& range = page.Strips[strip];
    if (page.Compression == TiffCompression::None) {
        const int rows = std::min(page.RowsPerStrip, page.Height - strip * page.RowsPerStrip);
        if (range.Size != int64_t{rows} * page.LineBytes())
            return false;
    }
    return range.Size > 0 && LiesInFile(range, fileLength);
}

// As our writer leaves it: a header, and one strip that ends the stream. Any other layout may rely on readers that
// look past the counts, and is coded again instead.
bool IsPlainJpeg(const CTiffPage& page, const CTiffStream& stream)
{
    if (page.Strips.Size() != 1)
        return false;
    const CTiffRange& strip = page.Strips.First();
    if (strip.Size < EndOfImage.size() || int64_t{page.JpegHeader.Offset} + page.JpegHeader.Size > strip.Offset)
        return false;
    std::array<uint8_t, EndOfImage.size()> end{};
    stream.Read(int64_t{strip.Offset} + strip.Size - end.size(), end);
    return end == EndOfImage;
}

bool HasCopyableStrips(const CTiffPage& page, const CTiffStream& stream)
{
    const int64_t fileLength = stream.File().GetLength();
    const bool isJpeg = page.Compression == TiffCompression::Jpeg;
    if (isJpeg && !LiesInFile(page.JpegHeader, fileLength))
        return false;
    for (int strip = 0; strip < page.Strips.Size(); ++strip) {
        if (!IsStripAsWritten(page, strip, fileLength))
            return false;
    }
    if (HasSharedStripBytes(page, fileLength))
        return false;
    return !isJpeg || IsPlainJpeg(page, stream);
}

// Appends the bytes to the file, and returns where they begin.
int64_t CopyRange(const CTiffStream& from, const CTiffRange& range, const CTiffStream& to, CArray<uint8_t>& block)
{
    const int64_t begin = to.File().GetLength();
    for (int64_t done = 0; done < range.Size;) {
        const auto piece = std::span(block).first(std::min<int64_t>(block.Size(), range.Size - done));
        from.Read(range.Offset + done, piece);
        to.Write(begin + done, piece);
        done += std::ssize(piece);
    }
    return begin;
}

// The header says the resolution of the page too.
int64_t CopyJpegHeader(const CTiffStream& from, const CTiffRange& header, const CTiffStream& to,
                       const CResolution& resolution, CArray<uint8_t>& block)
{
    const int64_t begin = CopyRange(from, header, to, block);
    if (header.Size >= JfifStartBytes) {
        std::array<uint8_t, JfifStartBytes> start{};
        from.Read(header.Offset, start);
        SetJfifResolution(start, resolution);
        to.Write(begin, start);
    }
    return begin;
}

} // namespace

bool CTiffFile::CopyStripsOf(const CImageFile& page)
{
    Assert(m_mode == Mode::Write && m_directory->Page().Strips.IsEmpty());
    const auto* const source = dynamic_cast<const CTiffFile*>(&page);
    if (source == nullptr || source->m_mode != Mode::Read || source->IsInverted())
        return false;

    // Samples of more than a byte are stored in the byte order of their file.
    const CTiffPage& coded = source->m_directory->Page();
    const bool keepsSampleOrder = coded.Depth.BitsPerSample <= CHAR_BIT || source->m_byteOrder == m_byteOrder;
    if (!AreCodedAlike(coded, m_directory->Page()) || !keepsSampleOrder)
        return false;

    CFileExt input(source->GetFileName(), FileMode::Read | FileMode::DenyWrite);
    const CTiffStream from(input, source->m_byteOrder);
    if (!HasCopyableStrips(coded, from))
        return false;

    const CTiffStream to(GetFile(), m_byteOrder);
    CArray<uint8_t> block(CopyBlockBytes);
    if (coded.Compression == TiffCompression::Jpeg)
        m_directory->SetJpegHeader(CopyJpegHeader(from, coded.JpegHeader, to, m_directory->Page().Resolution, block),
                                   coded.JpegHeader.Size);
    m_directory->SetRowsPerStrip(coded.RowsPerStrip);
    for (const CTiffRange& strip : coded.Strips)
        m_directory->AddStrip(CopyRange(from, strip, to, block), strip.Size);
    m_directory->WriteIfd();
    return true;
}
