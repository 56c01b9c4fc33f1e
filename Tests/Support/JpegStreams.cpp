/*
 * Drives libjpeg to write and read whole JPEG streams in memory, patches finished streams, and
 * builds scan scripts for progressive coding. The encoders are layers: a page is offered as rows,
 * the rows are wrapped in a writer, and EncodeJpegStream runs that writer between setting up the
 * compressor and finishing it. The functions that step over segments share one rule: a length
 * counts its own two bytes but not the two of the marker.
 */
#include "JpegStreams.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint8_t MarkerPrefix = 0xFF;
constexpr size_t MarkerBytes = 2;

// Those of the coding processes that the library writes: baseline, extended and progressive, and the last two
// arithmetically.
constexpr uint8_t FrameMarkers[] = {0xC0, 0xC1, 0xC2, 0xC9, 0xCA};

constexpr int LastAC = DCTSIZE2 - 1;

uint16_t LoadLength(const Bytes& stream, size_t marker)
{
    return LoadInteger<uint16_t>(stream, marker + MarkerBytes, std::endian::big);
}

// Each in a scan of its own, which codes the bits from the point transform of the scan before to its own.
void AddEachLuminanceCoefficient(std::vector<jpeg_scan_info>& script, int previousPoint, int point)
{
    // Starts at 1, since coefficient 0 is the DC, which a progressive scan may not mix with AC.
    for (int coefficient = 1; coefficient <= LastAC; ++coefficient)
        script.push_back({1, {0}, coefficient, coefficient, previousPoint, point});
}

} // namespace

Bytes EncodeJpegStream(const CJpegFrame& frame, const CJpegOptions& setOptions, const CJpegWriter& writeData)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct codec;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    uint8_t* bytes = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one with malloc and enlarges it as needed, hence the
    // copy and the free at the end.
    jpeg_mem_dest(&codec, &bytes, &size);
    codec.image_width = frame.Width;
    codec.image_height = frame.Height;
    codec.input_components = frame.Channels;
    codec.in_color_space = frame.ColorSpace;
    // The defaults depend on the colour space set above, and would overwrite options that were set
    // earlier.
    jpeg_set_defaults(&codec);
    setOptions(codec);
    writeData(codec);
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    Bytes file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

Bytes EncodeJpegRows(const CJpegFrame& frame, const CJpegOptions& setOptions, const CJpegRows& rowAt)
{
    return EncodeJpegStream(frame, setOptions, [&](jpeg_compress_struct& codec) {
        jpeg_start_compress(&codec, TRUE);
        for (int y = 0; y < frame.Height; ++y) {
            auto* row = const_cast<JSAMPROW>(rowAt(y));
            jpeg_write_scanlines(&codec, &row, 1);
        }
    });
}

Bytes EncodeJpeg(CPixels page, J_COLOR_SPACE colorSpace, const CJpegOptions& setOptions)
{
    return EncodeJpegRows({page.Width, page.Height, page.Channels, colorSpace}, setOptions,
                          [&](int y) { return &page.At(0, y); });
}

CPixels DecodeJpeg(const Bytes& file, std::optional<J_COLOR_SPACE> colorSpace, int scaleDenominator)
{
    jpeg_error_mgr errors;
    jpeg_decompress_struct codec;
    codec.err = jpeg_std_error(&errors);
    errors.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, file.data(), file.size());
    jpeg_read_header(&codec, TRUE);
    // Asking for the stream's own colour space avoids a conversion, so YCbCr samples come out as
    // YCbCr.
    codec.out_color_space = colorSpace.value_or(codec.jpeg_color_space);
    codec.scale_num = 1;
    codec.scale_denom = scaleDenominator;
    jpeg_start_decompress(&codec);
    // The start settles the output size, which is rounded up: 100 pixels at a denominator of 8
    // give 13.
    CPixels page(static_cast<int>(codec.output_width), static_cast<int>(codec.output_height), codec.output_components);
    for (int y = 0; y < page.Height; ++y) {
        JSAMPROW row = &page.At(0, y);
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_destroy_decompress(&codec);
    return page;
}

size_t FindMarker(const Bytes& stream, uint8_t code)
{
    const uint8_t marker[] = {MarkerPrefix, code};
    return std::ranges::search(stream, marker).begin() - stream.begin();
}

size_t FindCodedData(const Bytes& stream)
{
    const size_t scan = FindMarker(stream, ScanMarker);
    // A scan marker at 600 with a length of 12 puts the coded data at 614.
    return scan + MarkerBytes + LoadLength(stream, scan);
}

Bytes WithPageSize(Bytes stream, int width, int height)
{
    constexpr size_t StartOfImageBytes = MarkerBytes;
    // Counted from the marker: 2 bytes of marker, 2 of length and 1 of precision come before the
    // height, and the width follows its two bytes.
    constexpr size_t HeightField = 5;
    constexpr size_t WidthField = 7;
    // Stands on a marker at each step: a segment at 2 with a length of 16 leads to 20. The stream
    // must hold one of the listed frame markers, since only that ends the walk.
    size_t frame = StartOfImageBytes;
    while (std::ranges::find(FrameMarkers, stream[frame + 1]) == std::end(FrameMarkers))
        frame += MarkerBytes + LoadLength(stream, frame);
    StoreInteger<uint16_t>(stream, frame + HeightField, static_cast<uint16_t>(height), std::endian::big);
    StoreInteger<uint16_t>(stream, frame + WidthField, static_cast<uint16_t>(width), std::endian::big);
    return stream;
}

std::vector<jpeg_scan_info> EachCoefficientInTwoSteps(int scans)
{
    std::vector<jpeg_scan_info> script{{1, {0}, 0, 0, 0, 0}};
    AddEachLuminanceCoefficient(script, 0, 1);
    AddEachLuminanceCoefficient(script, 1, 0);
    // The full script has 1 + 63 + 63 = 127 scans, and the first 65 end with the refinement of
    // coefficient 1. The minimum keeps resize from appending empty scans.
    script.resize(std::min<size_t>(script.size(), scans));
    return script;
}

std::vector<jpeg_scan_info> EachLuminanceCoefficient(int channels, bool inTwoSteps)
{
    const int point = inTwoSteps ? 1 : 0;
    // Only DC scans may interleave components, so each chroma's AC needs its own. The count in
    // front limits the list, so one channel uses index 0 alone. Three channels give 1 + 63 + 2 =
    // 66 scans, or 70 in two steps.
    std::vector<jpeg_scan_info> script{{channels, {0, 1, 2}, 0, 0, 0, point}};
    AddEachLuminanceCoefficient(script, 0, point);
    for (int chroma = 1; chroma < channels; ++chroma)
        script.push_back({1, {chroma}, 1, LastAC, 0, point});
    if (inTwoSteps) {
        script.push_back({1, {0}, 1, LastAC, 1, 0});
        script.push_back({channels, {0, 1, 2}, 0, 0, 1, 0});
        for (int chroma = 1; chroma < channels; ++chroma)
            script.push_back({1, {chroma}, 1, LastAC, 1, 0});
    }
    return script;
}
