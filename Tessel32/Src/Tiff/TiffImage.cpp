/*
 * Turns one directory of a TIFF file into a page description, and a page description into a
 * directory. ReadDirectory loads the entries with their values into m_entries, from which
 * ReadPageTags derives m_page. A writer goes the other way: InitWriter, then the strips and, if it
 * was unknown, the height, and last WriteIfd, which turns m_page into entries and appends what
 * FormatDirectory makes of them. IsAtEndOf formats the entries again to compare them with a file,
 * so they must stay as they were when WriteIfd ran.
 */
#include "TiffImage.h"

#include "TiffPageTags.h"

namespace {

constexpr int CountBytes = sizeof(uint16_t);
constexpr int EntryBytes = 12;
constexpr int ValueFieldBytes = sizeof(uint32_t);
constexpr int LinkBytes = sizeof(uint32_t);

// A page has a width and a height at least.
constexpr int MinEntries = 2;

// Entries may share their values, but not so often that a small file takes much memory.
constexpr int MaxValueBytesPerFileByte = 2;

// A strip of a new page has just more than this before it is coded.
constexpr int StripBits = 131072;

constexpr int MaxWrittenSize = 65279;
constexpr int MaxWrittenSampleBits = 16;

} // namespace

CTiffImage::CTiffImage(const CTiffStream& stream, uint32_t linkPosition)
    : m_stream(stream)
    , m_linkPosition(linkPosition)
{
}

// With an offset of 8 and 10 entries, the link stands at 8 + 2 + 120 = 130. The sum is made in 64
// bits, so that a directory near the 4 GB limit fails the check instead of wrapping round.
uint32_t CTiffImage::FindNextLink(const CTiffStream& stream, uint32_t directoryOffset)
{
    const int64_t position = int64_t{directoryOffset} + CountBytes + EntryBytes * stream.ReadShort(directoryOffset);
    if (!std::in_range<uint32_t>(position))
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, stream.File().GetFileName());
    return static_cast<uint32_t>(position);
}

void CTiffImage::ReadDirectory(uint32_t offset)
{
    Assert(offset != 0);
    m_nextLinkPosition = FindNextLink(m_stream, offset);
    // The distance to the link is 2 + 12n bytes, and the division drops the 2: 122 bytes give 10
    // entries.
    const int entryCount = static_cast<int>(m_nextLinkPosition - offset) / EntryBytes;
    if (entryCount < MinEntries)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, FileName());

    CArray<uint8_t> block(entryCount * EntryBytes + LinkBytes);
    m_stream.Read(offset + CountBytes, block);
    CByteReader reader(block, ByteOrder());
    ReadEntries(reader, entryCount);
    m_nextDirectoryOffset = reader.Read<uint32_t>();
    m_page = ReadPageTags(m_entries, FileName());
}

void CTiffImage::ReadEntries(CByteReader& reader, int entryCount)
{
    const int64_t fileLength = File().GetLength();
    int64_t bytesAllowed = std::min<int64_t>(MaxValueBytesPerFileByte * fileLength, std::numeric_limits<int>::max());
    for (int i = 0; i < entryCount; ++i) {
        const TiffTag tag{reader.Read<uint16_t>()};
        const TiffFieldType type{reader.Read<uint16_t>()};
        const int64_t size = int64_t{reader.Read<uint32_t>()} * GetFieldBytes(type);
        const std::span<const uint8_t> field = reader.ReadBytes(ValueFieldBytes);
        // The whole entry has been consumed by now, so the reader stands at the next one. An entry
        // without values is dropped, and its tag then counts as missing.
        if (size == 0)
            continue;

        CArray<uint8_t> data;
        if (size <= ValueFieldBytes) {
            data.Append(field.first(size));
        } else {
            const auto offset = LoadInteger<uint32_t>(field, 0, ByteOrder());
            // Both checks come before SetSize, so that a false count cannot claim memory. A file
            // of 1000 bytes allows 2000, so the third entry that shares the same 900 bytes fails.
            bytesAllowed -= size;
            if (offset + size > fileLength || bytesAllowed < 0)
                GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, FileName());
            data.SetSize(size);
            m_stream.Read(offset, data);
        }
        ReorderValues(data, type, ByteOrder());
        m_entries.AddEntry({tag, type, std::move(data)});
    }
}

int CTiffImage::GetTagDataSize(TiffTag tag) const
{
    const CTiffEntry* const entry = m_entries.FindEntry(tag);
    return entry == nullptr ? 0 : entry->Data.Size();
}

// A missing tag leaves both the type and the buffer untouched. Text ends before its first zero
// byte, and a value longer than the buffer is cut without an error.
void CTiffImage::GetTagData(TiffTag tag, TiffFieldType& type, std::span<uint8_t> buffer) const
{
    const CTiffEntry* const entry = m_entries.FindEntry(tag);
    if (entry == nullptr)
        return;

    std::span<const uint8_t> data = entry->Data;
    if (entry->Type == TiffFieldType::Ascii)
        data = {data.begin(), std::ranges::find(data, 0)};
    else if (entry->Type != TiffFieldType::RawBytes && entry->Count() != 1)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, FileName());

    std::copy_n(data.begin(), std::min(data.size(), buffer.size()), buffer.begin());
    type = entry->Type;
}

void CTiffImage::InitWriter(const CTiffPage& page)
{
    const auto [bits, samples] = page.Depth;
    Assert(samples == 1 || samples == ColorPixelBytes);
    Assert(bits >= 1 && bits <= MaxWrittenSampleBits);
    Assert(page.Photometric != TiffPhotometric::Palette && page.Strips.IsEmpty());
    Assert(page.Width >= 1 && page.Width <= MaxWrittenSize);
    Assert((page.Height >= 1 && page.Height <= MaxWrittenSize) || page.Height == UnknownHeight);

    m_page = page;
    // A 1-bit page 1728 pixels wide gets 131072 / 1728 + 1 = 76 rows. The 1 also keeps the result
    // above 0 when a single row has more bits than StripBits.
    m_page.RowsPerStrip = StripBits / bits / samples / page.Width + 1;
}

void CTiffImage::SetHeight(int lines)
{
    Assert(m_page.Height == UnknownHeight && lines >= 1 && lines != UnknownHeight);
    m_page.Height = lines;
}

void CTiffImage::SetRowsPerStrip(int rows)
{
    Assert(rows >= 1);
    m_page.RowsPerStrip = rows;
}

void CTiffImage::SetJpegHeader(int64_t offset, int64_t size)
{
    m_page.JpegHeader = {m_stream.ToOffset(offset), m_stream.ToOffset(size)};
}

void CTiffImage::AddStrip(int64_t offset, int64_t size)
{
    m_page.Strips.Add({m_stream.ToOffset(offset), m_stream.ToOffset(size)});
}

void CTiffImage::WriteIfd()
{
    Assert(m_page.Height != UnknownHeight);
    SetPageTags(m_page, m_entries);
    // The format wants the tags in ascending order, and SetPageTags may have added some at any
    // place.
    m_entries.SortByTag();

    const uint32_t offset = m_stream.ToOffset(File().GetLength());
    m_stream.Write(offset, FormatDirectory(offset));
    m_stream.WriteLong(m_linkPosition, offset);
    File().Close();
    // Set only after everything has succeeded, so that IsAtEndOf answers false for a directory
    // whose writing failed.
    m_writtenOffset = offset;
    m_nextLinkPosition = offset + CountBytes + m_entries.All().size() * EntryBytes;
}

bool CTiffImage::IsAtEndOf(CFileExt& file) const
{
    if (m_writtenOffset == 0 || m_nextDirectoryOffset != 0)
        return false;
    const CArray<uint8_t> written = FormatDirectory(m_writtenOffset);
    if (file.GetLength() != int64_t{m_writtenOffset} + written.Size())
        return false;

    CArray<uint8_t> found(written.Size());
    CTiffStream(file, ByteOrder()).Read(m_writtenOffset, found);
    return std::ranges::equal(found, written);
}

// The directory as it will stand at the offset, followed without padding by the values that do not fit their fields.
CArray<uint8_t> CTiffImage::FormatDirectory(int64_t offset) const
{
    const std::span<const CTiffEntry> entries = m_entries.All();
    if (!std::in_range<uint16_t>(entries.size()))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, FileName());
    CArray<uint8_t> directory(CountBytes + std::ssize(entries) * EntryBytes + LinkBytes, 0);
    CArray<uint8_t> values;

    CByteWriter writer(directory, ByteOrder());
    writer.Write<uint16_t>(static_cast<uint16_t>(entries.size()));
    for (const CTiffEntry& entry : entries) {
        // A page to which no strip was added ends here, since its StripOffsets would be empty.
        if (entry.HoldsIntegers() && entry.Count() == 0)
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, FileName());
        writer.Write<uint16_t>(ToNumber(entry.Tag));
        writer.Write<uint16_t>(ToNumber(entry.Type));
        writer.Write<uint32_t>(entry.Count());

        CArray<uint8_t> data = entry.Data;
        ReorderValues(data, entry.Type, ByteOrder());
        if (data.Size() <= ValueFieldBytes) {
            writer.WriteBytes(data);
            writer.Skip(ValueFieldBytes - data.Size());
        } else {
            // For a directory of 10 entries at 1000, which takes 126 bytes, the first value goes
            // to 1126, and after 8 bytes of it the next goes to 1134.
            writer.Write<uint32_t>(m_stream.ToOffset(offset + directory.Size() + values.Size()));
            values.Append(data);
        }
    }
    // This is 0 for a new page. A directory that was read before keeps its successor, so the chain
    // goes on behind it.
    writer.Write<uint32_t>(m_nextDirectoryOffset);

    directory.Append(values);
    return directory;
}
