#pragma once

#include "JpegCodec.h"
#include "JpegFileDestination.h"
#include "JpegFrame.h"

// Codes JPEG lines as a baseline JFIF stream at the position of a file. The steps are taken in this order.
class CJpegCompressor : public CJpegCodec<jpeg_compress_struct> {
public:
    CJpegCompressor(CFileExt& file, const CJpegFrame& frame, int quality);

    // Leaves in the file all that comes before the coded data.
    void WriteHeaders();

    void WriteLines(std::span<const uint8_t> lines);
    int LinesLeft() const { return static_cast<int>(m_state.image_height - m_state.next_scanline); }

    void Finish();

private:
    CJpegFileDestination m_destination;
};

// A stream that the compressor has written begins with its JFIF marker, which says the resolution of the page.
inline constexpr size_t JfifStartBytes = 18;

// Makes the start of such a stream say another resolution, as the compressor would have written it. Any other start is
// left as it is.
void SetJfifResolution(std::span<uint8_t> streamStart, const CResolution& resolution);
