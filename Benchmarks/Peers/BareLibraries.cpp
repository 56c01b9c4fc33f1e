/*
 * Reads and writes whole pages by direct library calls, each page being packed rows in one buffer.
 * File handles close themselves when a function ends, while the JPEG and PNG states are destroyed
 * by explicit calls at the end. libtiff works on the buffer itself; libjpeg and libpng get a table
 * of pointers to its rows. The buffer must therefore stay where it is while such a table is in
 * use.
 */
#include "BareLibraries.h"

#include "JpegQuality.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <vector>

using std::filesystem::path;

namespace {

template<class Handle, class Close>
auto OwnFile(Handle* handle, Close close, const path& file)
{
    // Throwing here lets the callers use the handle without a test of their own.
    if (handle == nullptr)
        throw std::runtime_error("Cannot open " + file.string());
    return std::unique_ptr<Handle, Close>(handle, close);
}

auto OpenStream(const path& file, const char* mode)
{
    return OwnFile(std::fopen(file.c_str(), mode), std::fclose, file);
}

auto OpenTiff(const path& file, const char* mode)
{
    return OwnFile(TIFFOpen(file.c_str(), mode), TIFFClose, file);
}

std::vector<uint8_t*> GetRowPointers(CBarePage& page)
{
    std::vector<uint8_t*> rows(page.Size.cy);
    // Rows follow each other without gaps: with 600 pixels of three 8-bit samples a row takes 1800
    // bytes, and row 2 starts at byte 3600.
    for (int y = 0; y < page.Size.cy; ++y)
        rows[y] = &page.Rows[y * page.RowBytes()];
    return rows;
}

} // namespace

// RowBytes() reads Size and Depth, so both have to stay declared before Rows, as members are
// initialized in the order of declaration.
CBarePage::CBarePage(CSize size, CPixelDepth depth)
    : Size(size)
    , Depth(depth)
    , Rows(RowBytes() * size.cy)
{
}

CBarePage ReadT6WithLibtiff(const path& file)
{
    const auto tiff = OpenTiff(file, "r");
    CSize size;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &size.cx);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &size.cy);

    CBarePage page(size, {1, 1});
    std::span<uint8_t> rest = page.Rows;
    for (uint32_t strip = 0; !rest.empty(); ++strip) {
        // Each strip is decoded right behind the one before, and the loop ends when the page is
        // full. At 2480 pixels a row takes 310 bytes, so a strip of 100 rows moves the start by
        // 31000.
        const tmsize_t bytes = TIFFReadEncodedStrip(tiff.get(), strip, rest.data(), std::ssize(rest));
        // libtiff returns -1 on an error, and a strip of 0 bytes would leave the rest as long as
        // it was.
        Assert(bytes > 0);
        rest = rest.subspan(bytes);
    }
    return page;
}

void WriteT6WithLibtiff(CBarePage& page, const path& file)
{
    const auto tiff = OpenTiff(file, "w");
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, page.Size.cx);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, page.Size.cy);
    // With all rows in one strip, the single call for strip 0 writes the whole page.
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, page.Size.cy);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    Assert(TIFFWriteEncodedStrip(tiff.get(), 0, page.Rows.Data(), page.Rows.Size()) == page.Rows.Size());
}

CBarePage ReadWithLibjpeg(const path& file)
{
    const auto stream = OpenStream(file, "rb");
    jpeg_error_mgr errors;
    jpeg_decompress_struct state;
    state.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&state);
    jpeg_stdio_src(&state, stream.get());
    jpeg_read_header(&state, TRUE);
    // Asks for the samples as the file stores them, so libjpeg converts no colours. This has to
    // come after jpeg_read_header, which sets a default, and before decompression starts.
    state.out_color_space = state.jpeg_color_space;
    jpeg_start_decompress(&state);

    // The output size and the number of components are known only once decompression has started.
    CBarePage page({static_cast<int>(state.output_width), static_cast<int>(state.output_height)},
                   {BITS_IN_JSAMPLE, state.output_components});
    std::vector<uint8_t*> rows = GetRowPointers(page);
    // One call may deliver fewer rows than asked for. It advances output_scanline, from which the
    // next call goes on.
    while (state.output_scanline < state.output_height)
        jpeg_read_scanlines(&state, &rows[state.output_scanline], state.output_height - state.output_scanline);
    jpeg_finish_decompress(&state);
    jpeg_destroy_decompress(&state);
    return page;
}

void WriteWithLibjpeg(CBarePage& page, const path& file)
{
    const auto stream = OpenStream(file, "wb");
    jpeg_error_mgr errors;
    jpeg_compress_struct state;
    state.err = jpeg_std_error(&errors);
    jpeg_create_compress(&state);
    jpeg_stdio_dest(&state, stream.get());
    state.image_width = page.Size.cx;
    state.image_height = page.Size.cy;
    state.input_components = page.Depth.SamplesPerPixel;
    // jpeg_set_defaults derives its settings from this colour space, so it must be set before. The
    // quality comes after, or the defaults would replace it.
    state.in_color_space = page.IsColor() ? JCS_YCbCr : JCS_GRAYSCALE;
    jpeg_set_defaults(&state);
    jpeg_set_quality(&state, GetPeerJpegQuality(page.IsColor()), TRUE);

    jpeg_start_compress(&state, TRUE);
    jpeg_write_scanlines(&state, GetRowPointers(page).data(), page.Size.cy);
    jpeg_finish_compress(&state);
    jpeg_destroy_compress(&state);
}

CBarePage ReadWithLibpng(const path& file)
{
    const auto stream = OpenStream(file, "rb");
    png_structp state = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(state);
    png_init_io(state, stream.get());
    png_read_info(state, info);

    // The size and depth come from the header, so png_read_info must run first. No transformations
    // are requested, so the rows arrive in the file's own format.
    CBarePage page(
        {static_cast<int>(png_get_image_width(state, info)), static_cast<int>(png_get_image_height(state, info))},
        {png_get_bit_depth(state, info), png_get_channels(state, info)});
    png_read_image(state, GetRowPointers(page).data());
    png_read_end(state, nullptr);
    png_destroy_read_struct(&state, &info, nullptr);
    return page;
}

void WriteWithLibpng(CBarePage& page, const path& file)
{
    const auto stream = OpenStream(file, "wb");
    png_structp state = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(state);
    png_init_io(state, stream.get());
    // A colour page is taken as RGB here, while the JPEG functions use YCbCr, so a colour page
    // read by one cannot simply be written by the other.
    png_set_IHDR(state, info, page.Size.cx, page.Size.cy, page.Depth.BitsPerSample,
                 page.IsColor() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state, info);
    png_write_image(state, GetRowPointers(page).data());
    png_write_end(state, nullptr);
    png_destroy_write_struct(&state, &info);
}
