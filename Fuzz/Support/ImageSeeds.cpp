#include "ImageSeeds.h"

#include "ByteOrder.h"
#include "Choices.h"
#include "FileFormats.h"
#include "HostCalls.h"
#include "JpegStreams.h"
#include "PumpRuns.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace {

constexpr int Width = 21;
constexpr int Height = 18;
constexpr int StripRows = 16;
constexpr int PaletteEntries = 1 << MaxPaletteBits;

// Has both runs and noise, for the codes that tell them apart.
CPixels SamplePage(int bytesPerRow, int channels = 1)
{
    CPixels page = RandomPage(bytesPerRow, Height, channels, 1);
    page.Fill({0, 2, bytesPerRow, Height / 2}, CPixels::White);
    page.Fill({1, 4, bytesPerRow / 2, Height - 2}, CPixels::Black);
    return page;
}

Bytes WriteOwnFile(const CScratchFolder& folder, FileFormatCode format)
{
    const ImageColorType type = GetFileFormatColorType(format);
    const CPixels page = SamplePage(Width, GetColorTypeBitsAndSamples(type).SamplesPerPixel);
    const auto file = CImageFile::Create(folder.Name("own"), {type, Width, Height}, GetFileFormatParameters(format));
    RunSink(file->CreateWritePump(), ToLines(page, type));
    return folder.Read("own");
}

void AddOwnFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    const auto top = TopObject();
    for (int i = 0; i < top->GetSaveFormatsCount(); ++i) {
        CUnicodeString text;
        FileFormatCode format{};
        top->GetSaveFormat(i, text, text, format);
        files.push_back(WriteOwnFile(folder, format));
    }
    for (const int channels : {1, ColorPixelBytes}) {
        using enum PrepareImageFlags;
        const CMemoryPage page(SamplePage(Width, channels), channels == 1 ? ImageColorType::RLE : ImageColorType::RGB);
        const auto mode = NewMode(MeasureSkew | MeasureDust | AddPreview);
        mode->SetPreviewSize({Width / 2, Height / 2});
        top->PrepareMemoryImageToFile(&page.Description, folder.Name("prepared"), mode.Get(), page.Data.data());
        files.push_back(folder.Read("prepared"));
    }
}

struct CTiffKind {
    int Compression = COMPRESSION_NONE;
    CPixelDepth Depth{1, 1};
    int Photometric = PHOTOMETRIC_MINISWHITE;
    std::pair<int, int> Extra{TIFFTAG_FILLORDER, FILLORDER_MSB2LSB}; // a tag and its value
};

constexpr CTiffKind TiffKinds[] = {
    {COMPRESSION_CCITTRLE, {1, 1}, PHOTOMETRIC_MINISBLACK},
    {COMPRESSION_CCITTFAX3},
    {COMPRESSION_CCITTFAX3, {1, 1}, PHOTOMETRIC_MINISWHITE, {TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING}},
    {COMPRESSION_CCITTFAX3, {1, 1}, PHOTOMETRIC_MINISWHITE, {TIFFTAG_GROUP3OPTIONS, GROUP3OPT_FILLBITS}},
    {COMPRESSION_CCITTFAX4, {1, 1}, PHOTOMETRIC_MINISBLACK, {TIFFTAG_FILLORDER, FILLORDER_LSB2MSB}},
    {COMPRESSION_LZW},
    {COMPRESSION_LZW, {8, 1}, PHOTOMETRIC_MINISBLACK, {TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL}},
    {COMPRESSION_LZW, {8, 3}, PHOTOMETRIC_RGB},
    {COMPRESSION_LZW, {8, 1}, PHOTOMETRIC_PALETTE},
    {COMPRESSION_PACKBITS, {4, 1}, PHOTOMETRIC_PALETTE},
    {COMPRESSION_PACKBITS, {4, 1}, PHOTOMETRIC_MINISBLACK, {TIFFTAG_SUBFILETYPE, FILETYPE_PAGE}},
    {COMPRESSION_NONE, {1, 1}, PHOTOMETRIC_PALETTE},
    {COMPRESSION_NONE, {6, 1}, PHOTOMETRIC_MINISWHITE, {TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER}},
    {COMPRESSION_NONE, {16, 1}, PHOTOMETRIC_MINISBLACK, {TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT}},
};

void WriteTiffPage(TIFF* file, const CTiffKind& kind)
{
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, Width);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, Height);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, kind.Depth.BitsPerSample);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, kind.Depth.SamplesPerPixel);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(file, TIFFTAG_COMPRESSION, kind.Compression);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, kind.Photometric);
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, StripRows);
    TIFFSetField(file, TIFFTAG_XRESOLUTION, 204.0);
    TIFFSetField(file, TIFFTAG_YRESOLUTION, kind.Compression == COMPRESSION_CCITTFAX3 ? 98.0 : 204.0);
    TIFFSetField(file, kind.Extra.first, kind.Extra.second);
    if (kind.Photometric == PHOTOMETRIC_PALETTE) {
        std::array<uint16_t, PaletteEntries> levels;
        std::ranges::generate(levels, std::minstd_rand());
        TIFFSetField(file, TIFFTAG_COLORMAP, levels.data(), levels.data(), levels.data());
    }

    CPixels rows = SamplePage(PackedRowBytes(Width, kind.Depth.BitsPerPixel()));
    for (int y = 0; y < Height; ++y)
        TIFFWriteScanline(file, &rows.At(0, y), y);
    TIFFWriteDirectory(file);
}

// In both byte orders. The files of one bit a pixel have two pages.
void AddTiffFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    for (const char* mode : {"wl", "wb"}) {
        for (const CTiffKind& kind : TiffKinds) {
            TIFF* const file = TIFFOpen(folder.Path("tiff").c_str(), mode);
            WriteTiffPage(file, kind);
            if (kind.Depth.BitsPerPixel() == 1)
                WriteTiffPage(file, kind);
            TIFFClose(file);
            files.push_back(folder.Read("tiff"));
        }
    }
}

// The rows are not compressed, so that a mutation changes them and not their code.
Bytes MakePng(int colorType, int bits, int interlace)
{
    constexpr int DotsPerMetre = 11811;
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const auto write = [](png_structp state, png_bytep bytes, size_t count) {
        std::copy_n(bytes, count, std::back_inserter(*static_cast<Bytes*>(png_get_io_ptr(state))));
    };
    png_set_write_fn(png, &file, write, [](png_structp) {});
    png_set_compression_level(png, Z_NO_COMPRESSION);
    png_set_IHDR(png, info, Width, Height, bits, colorType, interlace, 0, 0);
    png_set_pHYs(png, info, DotsPerMetre, DotsPerMetre, PNG_RESOLUTION_METER);
    png_set_gAMA_fixed(png, info, PNG_FP_1);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        const Bytes palette = RandomBytes(ColorPixelBytes << bits, 1);
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()), 1 << bits);
        png_set_tRNS(png, info, palette.data(), 2, nullptr);
    }
    png_write_info(png, info);

    CPixels rows = SamplePage(static_cast<int>(png_get_rowbytes(png, info)));
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
        for (int y = 0; y < Height; ++y)
            png_write_row(png, &rows.At(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

void AddPngFiles(std::vector<Bytes>& files)
{
    constexpr std::pair<int, int> Kinds[] = {{PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},
                                             {PNG_COLOR_TYPE_GRAY, 4},       {PNG_COLOR_TYPE_GRAY, 16},
                                             {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {PNG_COLOR_TYPE_PALETTE, 1},
                                             {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_RGB_ALPHA, 8}};
    for (const auto& [colorType, bits] : Kinds) {
        for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7})
            files.push_back(MakePng(colorType, bits, interlace));
    }
}

Bytes MakeJpeg(int channels, void (*setOptions)(j_compress_ptr))
{
    return EncodeJpeg(SamplePage(Width, channels), channels == 1 ? JCS_GRAYSCALE : JCS_RGB, [&](auto& codec) {
        codec.optimize_coding = TRUE;
        setOptions(&codec);
    });
}

// Where the length of a marker's first segment stands.
size_t FindSegment(const Bytes& jpeg, uint8_t marker)
{
    return std::ranges::search(jpeg, Bytes{0xFF, marker}).end() - jpeg.begin();
}

// Claims a page whose coefficients do not fit into the decoder's memory.
Bytes Enlarged(Bytes progressiveJpeg)
{
    constexpr uint8_t FrameMarker = 0xC2;
    constexpr size_t HeightPosition = 3;
    constexpr uint16_t Side = 640;
    const size_t height = FindSegment(progressiveJpeg, FrameMarker) + HeightPosition;
    for (const size_t position : {height, height + sizeof(Side)})
        StoreInteger<uint16_t>(progressiveJpeg, position, Side, std::endian::big);
    return progressiveJpeg;
}

// Old-style JPEG in TIFF, with its scan cut into two strips. Neither we nor libtiff write that.
Bytes WrappedInStrips(const Bytes& jpeg, uint32_t channels)
{
    constexpr uint8_t ScanMarker = 0xDA;
    constexpr uint32_t JpegOffset = 256;
    constexpr uint32_t BitsOffset = JpegOffset - ColorPixelBytes * sizeof(uint16_t);
    const size_t scan = FindSegment(jpeg, ScanMarker);
    const uint32_t headerBytes = scan + LoadInteger<uint16_t>(jpeg, scan, std::endian::big);
    const uint32_t stripBytes = (jpeg.size() - headerBytes) / 2;
    const uint32_t firstStrip = JpegOffset + headerBytes;

    // The tag, the type, the count and the values, of which two short ones fit into an entry.
    const std::array<uint32_t, 4> entries[] = {
        {TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, Width},
        {TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, Height},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, channels, channels == 1 ? BITS_IN_JSAMPLE : BitsOffset},
        {TIFFTAG_COMPRESSION, TIFF_SHORT, 1, COMPRESSION_OJPEG},
        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, uint32_t(channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_YCBCR)},
        {TIFFTAG_STRIPOFFSETS, TIFF_SHORT, 2, firstStrip | (firstStrip + stripBytes) << 16},
        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, channels},
        {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, StripRows},
        {TIFFTAG_STRIPBYTECOUNTS, TIFF_SHORT, 2, stripBytes | stripBytes << 16},
        {TIFFTAG_JPEGPROC, TIFF_SHORT, 1, JPEGPROC_BASELINE},
        {TIFFTAG_JPEGIFOFFSET, TIFF_LONG, 1, JpegOffset},
        {TIFFTAG_JPEGIFBYTECOUNT, TIFF_LONG, 1, headerBytes}};

    Bytes file(JpegOffset);
    CByteWriter writer(file);
    writer.Write<uint16_t>(TIFF_LITTLEENDIAN);
    writer.Write<uint16_t>(TIFF_VERSION_CLASSIC);
    writer.Write<uint32_t>(sizeof(TIFFHeaderClassic));
    writer.Write<uint16_t>(std::size(entries));
    for (const auto& [tag, type, count, values] : entries) {
        writer.Write<uint16_t>(tag);
        writer.Write<uint16_t>(type);
        writer.Write<uint32_t>(count);
        writer.Write<uint32_t>(values);
    }
    for (uint32_t position = BitsOffset; position < JpegOffset; position += sizeof(uint16_t))
        StoreInteger<uint16_t>(file, position, BITS_IN_JSAMPLE);
    return Joined(file, jpeg);
}

void AddJpegFiles(std::vector<Bytes>& files)
{
    for (const int channels : {1, ColorPixelBytes}) {
        const Bytes restarting = MakeJpeg(channels, [](j_compress_ptr codec) { codec->restart_in_rows = 1; });
        files.push_back(restarting);
        files.push_back(WrappedInStrips(restarting, channels));
        files.push_back(WrappedInStrips(MakeJpeg(channels, [](j_compress_ptr) {}), channels));
        files.push_back(MakeJpeg(channels, jpeg_simple_progression));
    }
    files.push_back(Enlarged(files.back()));
    files.push_back(MakeJpeg(ColorPixelBytes, [](j_compress_ptr codec) { jpeg_set_colorspace(codec, JCS_RGB); }));
}

Bytes MakePackedBitmap(uint16_t bits, int height, std::span<const uint32_t> masks = {})
{
    BITMAPINFOHEADER header{.biWidth = Width, .biHeight = height, .biBitCount = bits};
    header.biCompression = masks.empty() ? BI_RGB : BI_BITFIELDS;
    Bytes bitmap = Joined({}, {reinterpret_cast<const uint8_t*>(&header), sizeof(header)});
    bitmap = Joined(bitmap, {reinterpret_cast<const uint8_t*>(masks.data()), masks.size_bytes()});
    if (bits <= MaxPaletteBits)
        bitmap = Joined(bitmap, RandomBytes(sizeof(RGBQUAD) << bits, 1));
    return Joined(bitmap, SamplePage(static_cast<int>(GetDibStride(Width, bits))).Samples);
}

Bytes MakeBmp(const Bytes& packedBitmap)
{
    constexpr size_t HeaderBytes = 14;
    constexpr size_t FileSizePosition = 2;
    constexpr size_t RowsOffsetPosition = 10;
    const int bits = LoadInteger<uint16_t>(packedBitmap, offsetof(BITMAPINFOHEADER, biBitCount));
    Bytes file{'B', 'M'};
    file.resize(HeaderBytes);
    file = Joined(file, packedBitmap);
    StoreInteger<uint32_t>(file, FileSizePosition, file.size());
    StoreInteger<uint32_t>(file, RowsOffsetPosition, file.size() - Height * GetDibStride(Width, bits));
    return file;
}

Bytes MakeDcx(const std::vector<Bytes>& pages)
{
    constexpr uint32_t Signature = 987654321;
    Bytes file(sizeof(uint32_t) * (pages.size() + 2));
    StoreInteger<uint32_t>(file, 0, Signature);
    for (size_t i = 0; i < pages.size(); ++i) {
        StoreInteger<uint32_t>(file, sizeof(uint32_t) * (i + 1), file.size());
        file = Joined(file, pages[i]);
    }
    return file;
}

void AddPcxFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    const Bytes bilevel = WriteOwnFile(folder, FileFormatCode::PcxBilevel);
    Bytes withPalette = WriteOwnFile(folder, FileFormatCode::PcxGray);
    std::ranges::copy_backward(RandomBytes(ColorPixelBytes * PaletteEntries, 1), withPalette.end());
    files.push_back(withPalette);
    files.push_back(MakeDcx({bilevel, bilevel}));
    files.push_back(MakeDcx({withPalette, bilevel}));
}

} // namespace

std::vector<Bytes> MakeImageFiles(const CScratchFolder& folder)
{
    std::vector<Bytes> files;
    AddOwnFiles(files, folder);
    AddTiffFiles(files, folder);
    AddPngFiles(files);
    AddJpegFiles(files);
    AddPcxFiles(files, folder);
    std::ranges::transform(MakePackedBitmaps(), std::back_inserter(files), MakeBmp);
    return files;
}

std::vector<Bytes> MakeFileSeeds(const CScratchFolder& folder, size_t choiceBytes)
{
    std::vector<Bytes> seeds;
    for (const Bytes& file : MakeImageFiles(folder)) {
        seeds.push_back(Joined(Bytes(choiceBytes), file));
        seeds.push_back(Joined(RandomBytes(choiceBytes, seeds.size()), file));
    }
    return seeds;
}

std::vector<Bytes> MakePackedBitmaps()
{
    constexpr CColorMasks RGB565Masks{0xF800, 0x07E0, 0x001F};
    return {MakePackedBitmap(1, Height),  MakePackedBitmap(1, -Height), MakePackedBitmap(4, Height),
            MakePackedBitmap(8, -Height), MakePackedBitmap(16, Height), MakePackedBitmap(16, Height, RGB565Masks),
            MakePackedBitmap(24, Height), MakePackedBitmap(32, Height), MakePackedBitmap(32, -Height, RGB888Masks)};
}

Bytes WithPngChecksums(std::span<const uint8_t> file)
{
    constexpr size_t SignatureBytes = 8;
    constexpr size_t FieldBytes = 4; // of a chunk's length, its name and its checksum
    Bytes mended(file.begin(), file.end());
    if (file.size() < SignatureBytes || png_sig_cmp(file.data(), 0, SignatureBytes) != 0)
        return mended;

    for (size_t chunk = SignatureBytes; chunk + FieldBytes <= file.size();) {
        const size_t name = chunk + FieldBytes;
        const size_t checksum = name + FieldBytes + LoadInteger<uint32_t>(file, chunk, std::endian::big);
        chunk = checksum + FieldBytes;
        if (chunk <= file.size())
            StoreInteger<uint32_t>(mended, checksum, crc32_z(0, &file[name], checksum - name), std::endian::big);
    }
    return mended;
}
