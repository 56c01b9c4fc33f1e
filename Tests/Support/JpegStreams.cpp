#include "JpegStreams.h"

#include <cstdlib>

Bytes EncodeJpeg(CPixels page, J_COLOR_SPACE colorSpace, const CJpegOptions& setOptions)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct codec;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    uint8_t* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &bytes, &size);
    codec.image_width = page.Width;
    codec.image_height = page.Height;
    codec.input_components = page.Channels;
    codec.in_color_space = colorSpace;
    jpeg_set_defaults(&codec);
    setOptions(codec);
    jpeg_start_compress(&codec, TRUE);
    for (int y = 0; y < page.Height; ++y) {
        JSAMPROW row = &page.At(0, y);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    Bytes file(bytes, bytes + size);
    std::free(bytes);
    return file;
}
