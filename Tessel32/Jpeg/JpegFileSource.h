#pragma once

#include "FilePumps.h"
#include "JpegLibrary.h"

#include <array>

// The byte that begins every marker.
inline constexpr uint8_t JpegMarkerPrefix = 0xFF;

// The code of the marker that begins a stream, which the library's header leaves unnamed.
inline constexpr uint8_t StartOfImageCode = 0xD8;

inline constexpr std::array<uint8_t, 2> EndOfImage{JpegMarkerPrefix, JPEG_EOI};

constexpr bool IsRestartCode(int code)
{
    constexpr int RestartCodeCount = 8;
    return code >= JPEG_RST0 && code < JPEG_RST0 + RestartCodeCount;
}

// Feeds a decompressor from a file: at first the whole of it. Where the data ends it supplies an end-of-image marker,
// so a truncated stream reads to its last line.
class CJpegFileSource : public jpeg_source_mgr {
public:
    explicit CJpegFileSource(CFileExt& file);

    // Reads on from where that source stands, as its decompressor would, and leaves that one as it is meanwhile: it
    // takes what that one holds, then fills a buffer of its own. The two share the file, whose position neither relies
    // on.
    CJpegFileSource(const CJpegFileSource& ahead) = default;

    // In the file, of the next byte that the decompressor takes. Meaningless once the data has ended.
    int64_t Position() const { return m_ranges[m_currentRange].Begin - static_cast<int64_t>(bytes_in_buffer); }

    // Of the stream that is still to come, as far as the file holds it.
    int64_t BytesLeft() const;

    // Discards what is buffered. The stream goes on with these ranges, one after another. The coding starts afresh in
    // each, so a restart marker is supplied between two that have none.
    void ContinueWith(CArray<CFileRange> ranges);

    // For a source that reads ahead: the bytes that come next, at least one, which stay until they are skipped.
    std::span<const uint8_t> Peek();
    void Skip(size_t bytes);

private:
    static CJpegFileSource& Of(j_decompress_ptr decompressor);

    void Fill();
    bool FillFrom(CFileRange& range);
    bool HasRestartMarkerAt(int64_t position);
    void Supply(std::span<const uint8_t> bytes);

    CFileExt& m_file;
    CArray<uint8_t> m_buffer;
    CArray<CFileRange> m_ranges; // each begins behind what has been read of it
    int m_currentRange = 0;
};
