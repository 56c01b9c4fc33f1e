#pragma once

#include "TiffEntry.h"
#include "TiffPage.h"
#include "TiffStream.h"

// One image file directory: its entries, and the page that they describe.
//
// In the file, a directory is a 16-bit count, that many entries, and the offset of the next directory or 0. An entry
// is a tag, a field type, a count of values, and a field that holds the values if they fit and else their offset.
class CTiffImage : public CHeapObject {
public:
    // The link is the field that points, or is to point, to this directory: the header's, or the previous directory's.
    CTiffImage(const CTiffStream& stream, uint32_t linkPosition);

    // Of the field that points to the directory after the one at that offset.
    static uint32_t FindNextLink(const CTiffStream& stream, uint32_t directoryOffset);

    void ReadDirectory(uint32_t offset);

    // Starts a new page, which has no strips yet, and chooses its rows per strip.
    void InitWriter(const CTiffPage& page);

    // The page's own file, through which it is written. A reader opens another by the name.
    CFileExt& File() const { return m_stream.File(); }
    const CUnicodeString& FileName() const { return File().GetFileName(); }
    std::endian ByteOrder() const { return m_stream.ByteOrder(); }

    // A page that was read has a valid size, and a strip for every RowsPerStrip lines.
    const CTiffPage& Page() const { return m_page; }

    // Of a directory that was read or written. The offset is 0 for the last one.
    uint32_t NextDirectoryOffset() const { return m_nextDirectoryOffset; }
    uint32_t NextLinkPosition() const { return m_nextLinkPosition; }

    // The two halves of CTiffFile::GetTag.
    int GetTagDataSize(TiffTag tag) const;
    void GetTagData(TiffTag tag, TiffFieldType& type, std::span<uint8_t> buffer) const;

    void SetEntry(CTiffEntry entry) { m_entries.SetEntry(std::move(entry)); }
    void SetResolution(const CResolution& resolution) { m_page.Resolution = resolution; }

    // For the writers, which then call WriteIfd. A range that the format cannot address is a failure of the file.
    void SetHeight(int lines);
    void SetRowsPerStrip(int rows);
    void SetJpegHeader(int64_t offset, int64_t size);
    void AddStrip(int64_t offset, int64_t size);
    void RemoveStrips() { m_page.Strips.DeleteAll(); }

    // Writes the directory at the end of the file, only then links it into the chain, and closes the file.
    void WriteIfd();

    // Whether the file ends with this directory, just as it was written, and so the chain does.
    bool IsAtEndOf(CFileExt& file) const;

private:
    void ReadEntries(CByteReader& reader, int entryCount);
    CArray<uint8_t> FormatDirectory(int64_t offset) const;

    CTiffStream m_stream;
    uint32_t m_linkPosition;
    uint32_t m_writtenOffset = 0; // 0 until WriteIfd
    uint32_t m_nextLinkPosition = 0;
    uint32_t m_nextDirectoryOffset = 0;
    CTiffEntries m_entries;
    CTiffPage m_page;
};
