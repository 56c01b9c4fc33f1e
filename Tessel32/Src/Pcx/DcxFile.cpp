#include "DcxFile.h"

#include "ByteOrder.h"

namespace {

constexpr uint32_t DcxMagic = 987654321;
constexpr int MaxDcxPages = 1023;
constexpr size_t EntryBytes = sizeof(uint32_t);

// The offsets before the entry 0; none when the table is damaged, too long or names a page twice.
CArray<uint32_t> ReadDcxPageTable(CFileExt& file)
{
    std::array<uint8_t, sizeof(DcxMagic) + (MaxDcxPages + 1) * EntryBytes> buffer;
    file.Seek(0);
    const auto table = std::span(buffer).first(file.Read(buffer));
    if (!IsDcxSignature(table))
        return {};

    CArray<uint32_t> offsets;
    for (CByteReader reader(table.subspan(sizeof(DcxMagic))); reader.BytesLeft() >= EntryBytes;) {
        const auto offset = reader.Read<uint32_t>();
        if (offset == 0)
            return offsets;
        // Entries of one offset would be one page many times over, each of which costs what the page costs.
        if (std::ranges::find(offsets, offset) != offsets.end())
            return {};
        offsets.Add(offset);
    }
    return {};
}

// A page ends where the next one in the file begins, which need not be the next one of the table.
CFileRange GetPageRange(std::span<const uint32_t> offsets, int pageIndex)
{
    CFileRange page{.Begin = offsets[pageIndex]};
    for (const int64_t offset : offsets) {
        if (offset > page.Begin)
            page.End = std::min(page.End, offset);
    }
    return page;
}

} // namespace

bool IsDcxSignature(std::span<const uint8_t> firstBytes)
{
    return firstBytes.size() >= sizeof(DcxMagic) && LoadInteger<uint32_t>(firstBytes) == DcxMagic;
}

void CDcxFile::ReadHeader()
{
    m_pageOffsets = ReadDcxPageTable(GetFile());
    if (m_pageOffsets.IsEmpty())
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, GetFileName());
    ReadPage(0);
}

void CDcxFile::ReadPageAfter(const CImageFile& previous)
{
    Assert(previous.Encoding().Format == ImageFileFormat::Dcx && previous.HasNextPage());
    const auto& previousPage = static_cast<const CDcxFile&>(previous);
    m_pageOffsets = previousPage.m_pageOffsets;
    ReadPage(previousPage.m_pageIndex + 1);
}

void CDcxFile::ReadPage(int pageIndex)
{
    m_pageIndex = pageIndex;
    ReadHeaderAt(GetPageRange(m_pageOffsets, pageIndex));
    m_encoding.Format = ImageFileFormat::Dcx;
}
