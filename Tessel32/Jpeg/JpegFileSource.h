#pragma once

#include "FilePumps.h"
#include "JpegLibrary.h"

// Feeds a decompressor from a file: at first the whole of it. Where the data ends it supplies an end-of-image marker,
// so a truncated stream reads to its last line.
class CJpegFileSource : public jpeg_source_mgr {
public:
    explicit CJpegFileSource(CFileExt& file);

    // In the file, of the next byte that the decompressor takes. Meaningless once the data has ended.
    int64_t Position() const { return m_file.GetPosition() - static_cast<int64_t>(bytes_in_buffer); }

    // Of the stream that is still to come, as far as the file holds it.
    int64_t BytesLeft() const;

    // Discards what is buffered. The stream goes on with these ranges, one after another. The coding starts afresh in
    // each, so a restart marker is supplied between two that have none.
    void ContinueWith(CArray<CFileRange> ranges);

private:
    static CJpegFileSource& Of(j_decompress_ptr decompressor);

    void Fill();
    bool FillFrom(CFileRange& range);
    bool HasRestartMarkerAt(int64_t position);
    void Supply(std::span<const uint8_t> bytes);
    void Skip(size_t bytes);

    CFileExt& m_file;
    CArray<uint8_t> m_buffer;
    CArray<CFileRange> m_ranges; // each begins behind what has been read of it
    int m_currentRange = 0;
};
