#include "JpegStreams.h"

#include <cstdlib>

Bytes EncodeJpegRows(const CJpegFrame& frame, const CJpegOptions& setOptions, const CJpegRows& rowAt)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct codec;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    uint8_t* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &bytes, &size);
    codec.image_width = frame.Width;
    codec.image_height = frame.Height;
    codec.input_components = frame.Channels;
    codec.in_color_space = frame.ColorSpace;
    jpeg_set_defaults(&codec);
    setOptions(codec);
    jpeg_start_compress(&codec, TRUE);
    for (int y = 0; y < frame.Height; ++y) {
        auto* row = const_cast<JSAMPROW>(rowAt(y));
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    Bytes file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

Bytes EncodeJpeg(CPixels page, J_COLOR_SPACE colorSpace, const CJpegOptions& setOptions)
{
    return EncodeJpegRows({page.Width, page.Height, page.Channels, colorSpace}, setOptions,
                          [&](int y) { return &page.At(0, y); });
}

std::vector<jpeg_scan_info> EachCoefficientInTwoSteps(int scans)
{
    std::vector<jpeg_scan_info> script{{1, {0}, 0, 0, 0, 0}};
    for (int coefficient = 1; coefficient < DCTSIZE2 && std::ssize(script) < scans; ++coefficient)
        script.push_back({1, {0}, coefficient, coefficient, 0, 1});
    for (int coefficient = 1; coefficient < DCTSIZE2 && std::ssize(script) < scans; ++coefficient)
        script.push_back({1, {0}, coefficient, coefficient, 1, 0});
    return script;
}
