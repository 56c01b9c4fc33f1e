#include "JpegFileSource.h"

namespace {

constexpr int64_t BufferBytes = 32768;
constexpr std::array<uint8_t, 2> EndOfImage{0xFF, JPEG_EOI};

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
    skip_input_data = [](j_decompress_ptr decompressor, long bytes) { Of(decompressor).Skip(std::max(bytes, 0L)); };
    resync_to_restart = jpeg_resync_to_restart;
    term_source = [](j_decompress_ptr) {};
}

void CJpegFileSource::ContinueWith(CArray<CFileRange> ranges)
{
    m_ranges = std::move(ranges);
    m_currentRange = 0;
    bytes_in_buffer = 0;
}

CJpegFileSource& CJpegFileSource::Of(j_decompress_ptr decompressor)
{
    return *static_cast<CJpegFileSource*>(decompressor->src);
}

void CJpegFileSource::Fill()
{
    for (; m_currentRange < m_ranges.Size(); ++m_currentRange) {
        CFileRange& range = m_ranges[m_currentRange];
        if (range.Begin >= range.End)
            continue;
        m_file.Seek(range.Begin);
        next_input_byte = m_buffer.Data();
        bytes_in_buffer = m_file.Read(std::span(m_buffer).first(std::min(range.End - range.Begin, BufferBytes)));
        range.Begin = m_file.GetPosition();
        if (bytes_in_buffer > 0)
            return;
    }
    next_input_byte = EndOfImage.data();
    bytes_in_buffer = EndOfImage.size();
}

void CJpegFileSource::Skip(size_t bytes)
{
    while (bytes > bytes_in_buffer) {
        bytes -= bytes_in_buffer;
        Fill();
    }
    next_input_byte += bytes;
    bytes_in_buffer -= bytes;
}
