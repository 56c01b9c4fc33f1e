/*
 * Hands the decompressor the bytes of a list of file ranges, a buffer at a time, as if they were
 * one stream. Fill reads on in the current range and moves to the next when that is used up; it
 * may supply a restart marker between two, and supplies an end-of-image marker behind the last.
 * Every read seeks first, because the file position is shared.
 */
#include "JpegFileSource.h"

namespace {

constexpr int64_t BufferBytes = 32768;

constexpr int MarkerBytes = 2;
using CMarker = std::array<uint8_t, MarkerBytes>;

constexpr CMarker Restart{JpegMarkerPrefix, JPEG_RST0};

// The markers that are supplied have no place in the count of those in the file.
boolean AcceptAnyRestartMarker(j_decompress_ptr decompressor, int expectedNumber)
{
    if (!IsRestartCode(decompressor->unread_marker))
        return jpeg_resync_to_restart(decompressor, expectedNumber);
    // Zero tells the library that the marker is taken, whatever its number, so decoding goes on
    // behind it.
    decompressor->unread_marker = 0;
    return TRUE;
}

} // namespace

CJpegFileSource::CJpegFileSource(CFileExt& file)
    : jpeg_source_mgr{}
    , m_file(file)
    , m_buffer(BufferBytes)
    , m_ranges{CFileRange{}}
{
    init_source = [](j_decompress_ptr) {};
    fill_input_buffer = [](j_decompress_ptr decompressor) -> boolean {
        Of(decompressor).Fill();
        return TRUE;
    };
    // A negative count would become a huge unsigned one in Skip.
    skip_input_data = [](j_decompress_ptr decompressor, long bytes) { Of(decompressor).Skip(std::max(bytes, 0L)); };
    resync_to_restart = jpeg_resync_to_restart;
    term_source = [](j_decompress_ptr) {};
}

void CJpegFileSource::ContinueWith(CArray<CFileRange> ranges)
{
    Assert(!ranges.IsEmpty());
    resync_to_restart = ranges.Size() > 1 ? AcceptAnyRestartMarker : jpeg_resync_to_restart;
    m_ranges = std::move(ranges);
    m_currentRange = 0;
    bytes_in_buffer = 0;
}

int64_t CJpegFileSource::BytesLeft() const
{
    const int64_t fileLength = m_file.GetLength();
    int64_t bytes = static_cast<int64_t>(bytes_in_buffer);
    // Begin has moved past what was read, so buffered bytes are not counted twice. In a file of
    // 300 bytes, a range from 100 to 500 adds 200, and one that begins at 400 adds nothing.
    for (const CFileRange& range : std::span(m_ranges).subspan(m_currentRange))
        bytes += std::max<int64_t>(std::min(range.End, fileLength) - range.Begin, 0);
    return bytes;
}

CJpegFileSource& CJpegFileSource::Of(j_decompress_ptr decompressor)
{
    return *static_cast<CJpegFileSource*>(decompressor->src);
}

void CJpegFileSource::Fill()
{
    while (!FillFrom(m_ranges[m_currentRange])) {
        if (m_currentRange == m_ranges.Size() - 1)
            return Supply(EndOfImage);
        const int64_t previousEnd = m_ranges[m_currentRange++].End;
        // Reading moves only Begin, so End still shows where the previous range stops. The marker
        // may be its last two bytes or the first two of the next range.
        if (!HasRestartMarkerAt(previousEnd - MarkerBytes) && !HasRestartMarkerAt(m_ranges[m_currentRange].Begin))
            return Supply(Restart);
    }
}

bool CJpegFileSource::FillFrom(CFileRange& range)
{
    if (range.Begin >= range.End)
        return false;
    const std::span<uint8_t> buffer = std::span(m_buffer).first(std::min(range.End - range.Begin, BufferBytes));
    m_file.Seek(range.Begin);
    Supply(buffer.first(m_file.Read(buffer)));
    range.Begin = m_file.GetPosition();
    return bytes_in_buffer > 0;
}

bool CJpegFileSource::HasRestartMarkerAt(int64_t position)
{
    CMarker marker{};
    m_file.Seek(std::max<int64_t>(position, 0));
    m_file.Read(marker);
    return marker[0] == JpegMarkerPrefix && IsRestartCode(marker[1]);
}

std::span<const uint8_t> CJpegFileSource::Peek()
{
    if (bytes_in_buffer == 0)
        Fill();
    return {next_input_byte, bytes_in_buffer};
}

void CJpegFileSource::Supply(std::span<const uint8_t> bytes)
{
    next_input_byte = bytes.data();
    bytes_in_buffer = bytes.size();
}

void CJpegFileSource::Skip(size_t bytes)
{
    // This ends even beyond the data, since each further Fill supplies the two bytes of another
    // end-of-image marker.
    while (bytes > bytes_in_buffer) {
        bytes -= bytes_in_buffer;
        Fill();
    }
    next_input_byte += bytes;
    bytes_in_buffer -= bytes;
}
