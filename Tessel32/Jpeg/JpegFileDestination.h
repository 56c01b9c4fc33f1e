#pragma once

#include "Common.h"
#include "File.h"
#include "JpegLibrary.h"

// Writes the stream of a compressor at the position of a file.
class CJpegFileDestination : public jpeg_destination_mgr {
public:
    explicit CJpegFileDestination(CFileExt& file);

    // Writes what is buffered.
    void Flush() { Write(m_buffer.Size() - free_in_buffer); }

private:
    static CJpegFileDestination& Of(j_compress_ptr compressor);

    void Write(size_t bytes);
    void Rewind();

    CFileExt& m_file;
    CArray<uint8_t> m_buffer;
};
