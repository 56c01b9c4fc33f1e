/*
 * Codes lines of grey or YCbCr samples into a file through libjpeg. The constructor sets up the
 * library's state, then WriteHeaders, WriteLines and Finish drive it, all sharing m_state and its
 * destination. SetJfifResolution works apart from them, patching the density bytes of a stream
 * start that is already in memory.
 */
#include "JpegCompressor.h"

#include "ByteOrder.h"
#include "JpegFileSource.h"
#include "PageLayout.h"

#include <array>

namespace {

// The start of the stream, and the JFIF marker with its length, name and version. The unit and the two densities
// follow.
constexpr std::array<uint8_t, 11> JfifMarker{
    JpegMarkerPrefix, StartOfImageCode, JpegMarkerPrefix, JPEG_APP0, 0, 16, 'J', 'F', 'I', 'F', 0};
// Two version bytes, at 11 and 12, lie between the marker and the unit; the densities then fill 14
// to 17, up to JfifStartBytes.
constexpr size_t JfifUnitOffset = 13;

uint16_t ToDensity(rational dotsPerInch)
{
    // Clamps before the cast: 70000 becomes 65535, where the cast alone would leave 4464.
    return static_cast<uint16_t>(std::min<int>(dotsPerInch.Round(), UINT16_MAX));
}

} // namespace

void SetJfifResolution(std::span<uint8_t> streamStart, const CResolution& resolution)
{
    if (streamStart.size() < JfifStartBytes || !std::ranges::equal(streamStart.first(JfifMarker.size()), JfifMarker))
        return;
    streamStart[JfifUnitOffset] = ToNumber(JfifUnit::Inch);
    StoreInteger<uint16_t>(streamStart, JfifUnitOffset + 1, ToDensity(resolution.X), std::endian::big);
    StoreInteger<uint16_t>(streamStart, JfifUnitOffset + 3, ToDensity(resolution.Y), std::endian::big);
}

CJpegCompressor::CJpegCompressor(CFileExt& file, const CJpegFrame& frame, int quality)
    : CJpegCodec(file.GetFileName())
    , m_destination(file)
{
    // Clears the state but for its error manager, so the destination is set after it.
    jpeg_create_compress(&m_state);
    InstallMemoryManager();
    m_state.dest = &m_destination;

    Assert(frame.SamplesPerPixel == 1 || frame.SamplesPerPixel == ColorPixelBytes);
    m_state.image_width = frame.Size.cx;
    m_state.image_height = frame.Size.cy;
    m_state.input_components = frame.SamplesPerPixel;
    m_state.in_color_space = frame.SamplesPerPixel == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    // Resets density and quality and relies on in_color_space, so it stands between them.
    jpeg_set_defaults(&m_state);

    m_state.density_unit = ToNumber(JfifUnit::Inch);
    m_state.X_density = ToDensity(frame.Resolution.X);
    m_state.Y_density = ToDensity(frame.Resolution.Y);
    jpeg_set_quality(&m_state, quality, TRUE);
}

void CJpegCompressor::WriteHeaders()
{
    jpeg_start_compress(&m_state, TRUE);

    // The library holds the frame and scan headers back until it is first given lines, be it none.
    JSAMPROW noLine = nullptr;
    jpeg_write_scanlines(&m_state, &noLine, 0);
    m_destination.Flush();
}

void CJpegCompressor::WriteLines(std::span<const uint8_t> lines)
{
    const size_t lineBytes = size_t{m_state.image_width} * m_state.input_components;
    for (size_t offset = 0; offset < lines.size(); offset += lineBytes) {
        JSAMPROW line = const_cast<uint8_t*>(lines.data() + offset);
        jpeg_write_scanlines(&m_state, &line, 1);
    }
}

void CJpegCompressor::Finish()
{
    // Fails by exception when fewer than image_height lines were written.
    jpeg_finish_compress(&m_state);
}
