/*
 * Collects the compressor's output in one fixed buffer and writes it to the file when the library
 * reports it full, then once more for the remainder at the end. The callbacks find the object
 * through the compressor's dest pointer.
 */
#include "JpegFileDestination.h"

namespace {

constexpr int BufferBytes = 32768;

} // namespace

CJpegFileDestination::CJpegFileDestination(CFileExt& file)
    : jpeg_destination_mgr{}
    , m_file(file)
    , m_buffer(BufferBytes)
{
    init_destination = [](j_compress_ptr compressor) { Of(compressor).Rewind(); };

    // The buffer is full, whatever the count of free bytes says at this point.
    empty_output_buffer = [](j_compress_ptr compressor) -> boolean {
        Of(compressor).Write(BufferBytes);
        return TRUE;
    };
    term_destination = [](j_compress_ptr compressor) { Of(compressor).Flush(); };
}

CJpegFileDestination& CJpegFileDestination::Of(j_compress_ptr compressor)
{
    return *static_cast<CJpegFileDestination*>(compressor->dest);
}

void CJpegFileDestination::Write(size_t bytes)
{
    if (bytes > 0)
        m_file.Write(std::span(m_buffer).first(bytes));
    // The library goes on at next_output_byte once the callback returns, so the buffer has to be
    // free again.
    Rewind();
}

void CJpegFileDestination::Rewind()
{
    next_output_byte = m_buffer.Data();
    free_in_buffer = BufferBytes;
}
