/*
 * Builds the image files that fuzzing starts from. MakeImageFiles gives small sound pages in many
 * formats, and MakeHollowFiles gives files that claim far more pixels than their data holds. Where
 * a library can write the wanted file, it does so, through the scratch folder or into memory.
 * Headers that it would not write are laid out by hand or patched afterwards. MakeFileSeeds then
 * puts choice bytes before each file, and WithPngChecksums mends a PNG file whose bytes have
 * changed.
 */
#include "ImageSeeds.h"

#include "ByteOrder.h"
#include "Choices.h"
#include "FileFormats.h"
#include "HostCalls.h"
#include "JpegStreams.h"
#include "PumpRuns.h"

#include <climits>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace {

// Not a multiple of 8, so packed rows end within a byte: 21 pixels of one bit take 3 bytes, with 3
// bits to spare.
constexpr int Width = 21;
constexpr int Height = 18;
// Less than Height, so that a TIFF page has two strips, of 16 rows and of 2.
constexpr int StripRows = 16;
constexpr int PaletteEntries = 1 << MaxPaletteBits;

// Has both runs and noise, for the codes that tell them apart.
CPixels SamplePage(int bytesPerRow, int channels = 1)
{
    // The blocks are laid over noise, and the second covers part of the first, so their order
    // matters. With 21 bytes a row, rows 2 to 8 turn white, then columns 1 to 9 of rows 4 to 15
    // turn black. The rest stays noise.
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
    // The file is read back while its object still exists, so the pump must have written
    // everything by the end of this call.
    RunSink(file->CreateWritePump(), ToLines(page, type));
    return folder.Read("own");
}

// Adds one file for each format the library can save, then prepared files from a page in memory,
// bilevel and color. The names in the folder are used again and again, so each file is read before
// the next is written.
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
        // Half the page each way, rounded down: 10 by 9 pixels.
        mode->SetPreviewSize({Width / 2, Height / 2});
        top->PrepareMemoryImageToFile(&page.Description, folder.Name("prepared"), mode.Get(), page.Data.data());
        files.push_back(folder.Read("prepared"));
    }
}

// The defaults describe an uncompressed page of one bit where zero is white, so the table below
// names only what differs. Extra is written for every kind, and its default repeats the usual fill
// order.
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

void SetTiffPage(TIFF* file, const CTiffKind& kind, int width, int height, int rowsPerStrip)
{
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, height);
    // Has to come before the color map, because libtiff takes the number of palette entries from
    // it.
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, kind.Depth.BitsPerSample);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, kind.Depth.SamplesPerPixel);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Has to come before Extra: the tags for Group 3 options and for the predictor belong to a
    // codec, and libtiff knows them only once that codec is set.
    TIFFSetField(file, TIFFTAG_COMPRESSION, kind.Compression);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, kind.Photometric);
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // The resolutions must be written as floating-point numbers, since TIFFSetField takes them as
    // variable arguments and cannot convert an integer.
    TIFFSetField(file, TIFFTAG_XRESOLUTION, 204.0);
    // Group 3 pages get the standard resolution of fax, whose pixels are about twice as high as
    // they are wide.
    TIFFSetField(file, TIFFTAG_YRESOLUTION, kind.Compression == COMPRESSION_CCITTFAX3 ? 98.0 : 204.0);
    TIFFSetField(file, kind.Extra.first, kind.Extra.second);
    if (kind.Photometric == PHOTOMETRIC_PALETTE) {
        // libtiff reads 1 << bits levels from each pointer, so an array for the deepest palette
        // serves all. Red, green and blue share it, which makes every entry gray. The generator
        // starts from its default seed, so the levels are the same each time.
        std::array<uint16_t, PaletteEntries> levels;
        std::ranges::generate(levels, std::minstd_rand());
        TIFFSetField(file, TIFFTAG_COLORMAP, levels.data(), levels.data(), levels.data());
    }
}

// The rows are taken by value, because libtiff may alter the buffer it codes, for example to swap
// the bytes of 16-bit samples.
void WriteTiffRows(TIFF* file, CPixels rows)
{
    for (int y = 0; y < rows.Height; ++y)
        TIFFWriteScanline(file, &rows.At(0, y), y);
    // Ends the page. Tags that are set after this belong to a further page of the same file.
    TIFFWriteDirectory(file);
}

void WriteTiffPage(TIFF* file, const CTiffKind& kind)
{
    SetTiffPage(file, kind, Width, Height, StripRows);
    // The page is as wide as a row has bytes, not pixels: 21 pixels of 6 bits are 126 bits and
    // take 16 bytes.
    WriteTiffRows(file, SamplePage(PackedRowBytes(Width, kind.Depth.BitsPerPixel())));
}

// In both byte orders. The files of one bit a pixel have two pages.
void AddTiffFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    // The second letter sets the byte order, little-endian or big-endian. Without it libtiff would
    // take that of the machine.
    for (const char* mode : {"wl", "wb"}) {
        for (const CTiffKind& kind : TiffKinds) {
            TIFF* const file = TIFFOpen(folder.Path("tiff").c_str(), mode);
            WriteTiffPage(file, kind);
            if (kind.Depth.BitsPerPixel() == 1)
                WriteTiffPage(file, kind);
            // Closing writes out what libtiff still holds, so it must come before the file is
            // read.
            TIFFClose(file);
            files.push_back(folder.Read("tiff"));
        }
    }
}

// Writes all that comes before the pixels. The address of the file stays in the PNG state, so the
// caller must keep that object in place for as long as it writes.
void WritePngInfo(png_structp png, png_infop info, Bytes& file, int colorType, int bits, int interlace, CSize size)
{
    // 300 dots per inch: 300 / 0.0254 is about 11811.
    constexpr int DotsPerMetre = 11811;
    const auto write = [](png_structp state, png_bytep bytes, size_t count) {
        std::copy_n(bytes, count, std::back_inserter(*static_cast<Bytes*>(png_get_io_ptr(state))));
    };
    png_set_write_fn(png, &file, write, [](png_structp) {});
    // Must come first, as the palette is checked against the color type and the depth that are set
    // here.
    png_set_IHDR(png, info, size.cx, size.cy, bits, colorType, interlace, 0, 0);
    png_set_pHYs(png, info, DotsPerMetre, DotsPerMetre, PNG_RESOLUTION_METER);
    png_set_gAMA_fixed(png, info, PNG_FP_1);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Three bytes an entry: 4 bits give 16 entries and 48 bytes.
        const Bytes palette = RandomBytes(ColorPixelBytes << bits, 1);
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()), 1 << bits);
        // The first two bytes of the palette serve as the alpha of its first two entries. Two is
        // as many as a palette of one bit has.
        png_set_tRNS(png, info, palette.data(), 2, nullptr);
    }
    png_write_info(png, info);
}

// The rows are not compressed, so that a mutation changes them and not their code.
Bytes MakePng(int colorType, int bits, int interlace)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_compression_level(png, Z_NO_COMPRESSION);
    WritePngInfo(png, info, file, colorType, bits, interlace, {Width, Height});

    // The row size is known only after WritePngInfo has set the header. A row of 16-bit gray has
    // 42 bytes.
    CPixels rows = SamplePage(static_cast<int>(png_get_rowbytes(png, info)));
    // There are seven passes with interlacing and one without. Each takes all the rows of the
    // page, and libpng picks out the pixels that belong to the pass.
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
        // Eight kinds, each plain and interlaced, make 16 files.
        for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7})
            files.push_back(MakePng(colorType, bits, interlace));
    }
}

Bytes MakeJpeg(int channels, void (*setOptions)(j_compress_ptr))
{
    return EncodeJpeg(SamplePage(Width, channels), channels == 1 ? JCS_GRAYSCALE : JCS_RGB, [&](auto& codec) {
        // Set before the caller's options, which may turn it off again, as arithmetic coding does.
        codec.optimize_coding = TRUE;
        setOptions(&codec);
    });
}

// Old-style JPEG in TIFF, with its scan cut into two strips. Neither we nor libtiff write that.
Bytes WrappedInStrips(const Bytes& jpeg, uint32_t channels)
{
    // The file begins with the header of 8 bytes, a count of 2 and twelve entries of 12 bytes,
    // which end at 154. The four zero bytes after them say that no further page follows. The
    // depths of a color page lie right before the JPEG data, so new entries must not reach
    // BitsOffset.
    constexpr uint32_t JpegOffset = 256;
    constexpr uint32_t BitsOffset = JpegOffset - ColorPixelBytes * sizeof(uint16_t);
    const uint32_t headerBytes = FindCodedData(jpeg);
    // Cut by bytes, wherever the rows may end. From an odd number the last byte belongs to neither
    // strip: 401 bytes give two strips of 200.
    const uint32_t stripBytes = (jpeg.size() - headerBytes) / 2;
    // Two short values share one entry, the first in the lower half. With 600 header bytes and
    // strips of 200, the strips start at 856 and 1056. Each offset must fit into 16 bits.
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
    // Written in the order of the table, which has to ascend by tag, as TIFF demands.
    for (const auto& [tag, type, count, values] : entries) {
        writer.Write<uint16_t>(tag);
        writer.Write<uint16_t>(type);
        writer.Write<uint32_t>(count);
        writer.Write<uint32_t>(values);
    }
    // Fills in the three depths that the entry of a color page points to. A gray page has its
    // depth in the entry itself, and does not refer to these bytes.
    for (uint32_t position = BitsOffset; position < JpegOffset; position += sizeof(uint16_t))
        StoreInteger<uint16_t>(file, position, BITS_IN_JSAMPLE);
    return Joined(file, jpeg);
}

void AddJpegFiles(std::vector<Bytes>& files)
{
    for (const int channels : {1, ColorPixelBytes}) {
        // A restart marker after each row of blocks lets a decoder find its place again after
        // damage.
        const Bytes restarting = MakeJpeg(channels, [](j_compress_ptr codec) { codec->restart_in_rows = 1; });
        files.push_back(restarting);
        files.push_back(WrappedInStrips(restarting, channels));
        files.push_back(WrappedInStrips(MakeJpeg(channels, [](j_compress_ptr) {}), channels));
        // Must stay the last file of the loop, with color as the last round: the file with the
        // enlarged page is made from files.back() and has to be progressive.
        files.push_back(MakeJpeg(channels, jpeg_simple_progression));
    }
    // Its coefficients do not fit into the decoder's memory.
    files.push_back(WithPageSize(files.back(), 640, 640));
    // Stores red, green and blue as they are, without the usual conversion to luminance and
    // chrominance.
    files.push_back(MakeJpeg(ColorPixelBytes, [](j_compress_ptr codec) { jpeg_set_colorspace(codec, JCS_RGB); }));
}

Bytes MakePackedBitmap(uint16_t bits, int height, std::span<const uint32_t> masks = {})
{
    // A negative height means that the top row comes first. Only the header changes, while the
    // data has Height rows in either case, so the height must be Height or its negative.
    BITMAPINFOHEADER header{.biWidth = Width, .biHeight = height, .biBitCount = bits};
    header.biCompression = masks.empty() ? BI_RGB : BI_BITFIELDS;
    Bytes bitmap = Joined({}, {reinterpret_cast<const uint8_t*>(&header), sizeof(header)});
    // The masks follow the header directly, before any palette. Without masks this adds nothing.
    bitmap = Joined(bitmap, {reinterpret_cast<const uint8_t*>(masks.data()), masks.size_bytes()});
    // Four bytes an entry: 8 for one bit, 64 for four bits and 1024 for eight.
    if (bits <= MaxPaletteBits)
        bitmap = Joined(bitmap, RandomBytes(sizeof(RGBQUAD) << bits, 1));
    // Rows are padded to a multiple of four bytes: 21 pixels of 24 bits take 63 bytes and are
    // stored as 64.
    return Joined(bitmap, SamplePage(static_cast<int>(GetDibStride(Width, bits))).Samples);
}

// Of a packed bitmap that holds that many rows.
Bytes MakeBmp(const Bytes& packedBitmap, int rows)
{
    // The size of the file header, and where the file size and the offset of the rows stand in it.
    constexpr size_t HeaderBytes = 14;
    constexpr size_t FileSizePosition = 2;
    constexpr size_t RowsOffsetPosition = 10;
    const int width = LoadInteger<int32_t>(packedBitmap, offsetof(BITMAPINFOHEADER, biWidth));
    const int bits = LoadInteger<uint16_t>(packedBitmap, offsetof(BITMAPINFOHEADER, biBitCount));
    Bytes file{'B', 'M'};
    file.resize(HeaderBytes);
    file = Joined(file, packedBitmap);
    StoreInteger<uint32_t>(file, FileSizePosition, file.size());
    // Counts back from the end, so it needs no knowledge of masks or palette. With one bit a pixel
    // and 18 rows of 4 bytes, the file has 14 + 40 + 8 + 72 = 134 bytes and the rows start at 62.
    // With no rows the offset is the end of the file.
    StoreInteger<uint32_t>(file, RowsOffsetPosition, file.size() - rows * GetDibStride(width, bits));
    return file;
}

Bytes MakeDcx(const std::vector<Bytes>& pages)
{
    constexpr uint32_t Signature = 987654321;
    // Room for the signature, an offset for each page and a zero that ends the list. With two
    // pages that is 16 bytes, where the first page begins.
    Bytes file(sizeof(uint32_t) * (pages.size() + 2));
    StoreInteger<uint32_t>(file, 0, Signature);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The page's offset is the size before the page is appended, so this must precede the
        // join.
        StoreInteger<uint32_t>(file, sizeof(uint32_t) * (i + 1), file.size());
        file = Joined(file, pages[i]);
    }
    return file;
}

void AddPcxFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    const Bytes bilevel = WriteOwnFile(folder, FileFormatCode::PcxBilevel);
    Bytes withPalette = WriteOwnFile(folder, FileFormatCode::PcxGray);
    // The palette is the last thing in the file, so filling backward from the end replaces just
    // that and leaves the coded rows as they are.
    std::ranges::copy_backward(RandomBytes(ColorPixelBytes * PaletteEntries, 1), withPalette.end());
    files.push_back(withPalette);
    files.push_back(MakeDcx({bilevel, bilevel}));
    files.push_back(MakeDcx({withPalette, bilevel}));
}

// Hollow files. Their pages claim this side, or a narrow page of this height, and hold a few rows at most.
constexpr int HollowSide = MaxImageSize;

// Few bytes code these rows, and a mark on each keeps them apart.
CPixels SparseRows(int bytesPerRow, int rows)
{
    // The mark is 3 bytes wide and moves by 2 a row: it covers bytes 0 to 2 in row 0, 40 to 42 in
    // row 20, and starts over in row 21. With more than 20 rows a row therefore needs at least 43
    // bytes. The narrowest pages in HollowTiffs have 64.
    CPixels page(bytesPerRow, rows);
    for (int y = 0; y < rows; ++y)
        page.Fill({y % Width * 2, y, y % Width * 2 + 3, y + 1}, CPixels::Black);
    return page;
}

// Values are kept in 32 bits whatever the type, and MakeTiff narrows the short ones. It writes
// every other type as 32-bit numbers, so only short, long and rational fields fit here.
struct CTiffField {
    uint16_t Tag = 0;
    TIFFDataType Type = TIFF_SHORT;
    std::vector<uint32_t> Values; // two for a rational
};

// Where the data of MakeTiff begins.
constexpr uint32_t TiffDataOffset = sizeof(TIFFHeaderClassic);

// A little-endian file of one page: the header, the data, the directory, and the values that do not fit into its
// entries.
Bytes MakeTiff(std::vector<CTiffField> fields, const Bytes& data)
{
    constexpr size_t EntryBytes = 12;
    // TIFF wants the entries in ascending order of tags. Callers may therefore add their fields in
    // any order.
    std::ranges::sort(fields, {}, &CTiffField::Tag);
    Bytes file = Joined(Bytes(TiffDataOffset), data);
    // The directory has to start at an even offset: 11 bytes grow to 12.
    file.resize(file.size() + file.size() % sizeof(uint16_t));
    const size_t directory = file.size();
    StoreInteger<uint16_t>(file, 0, TIFF_LITTLEENDIAN);
    StoreInteger<uint16_t>(file, sizeof(uint16_t), TIFF_VERSION_CLASSIC);
    StoreInteger<uint32_t>(file, sizeof(uint32_t), directory);
    // Reserves the count, the entries and the offset of the next page, which stays zero as there
    // is none. Twelve fields take 2 + 144 + 4 bytes.
    file.resize(directory + sizeof(uint16_t) + fields.size() * EntryBytes + sizeof(uint32_t));

    // Collected apart and joined at the end, because the writer points into the file's memory and
    // the file must not grow while it is in use.
    Bytes values;
    CByteWriter writer{std::span(file).subspan(directory)};
    writer.Write<uint16_t>(fields.size());
    for (const auto& [tag, type, numbers] : fields) {
        const size_t numberBytes = type == TIFF_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
        // At least 4 bytes, the room in an entry, so that a single short value is followed by
        // zeros. Three short values take 6 bytes and must go after the directory.
        Bytes packed(std::max(numbers.size() * numberBytes, sizeof(uint32_t)));
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (type == TIFF_SHORT)
                StoreInteger<uint16_t>(packed, i * numberBytes, static_cast<uint16_t>(numbers[i]));
            else
                StoreInteger<uint32_t>(packed, i * numberBytes, numbers[i]);
        }
        writer.Write<uint16_t>(tag);
        writer.Write<uint16_t>(type);
        // A rational is one value made of two numbers.
        writer.Write<uint32_t>(type == TIFF_RATIONAL ? numbers.size() / 2 : numbers.size());
        if (packed.size() == sizeof(uint32_t)) {
            writer.WriteBytes(packed);
        } else {
            // The file already has its size up to the end of the directory, so the value lies that
            // far in, plus what was collected before. All sizes are even here, which keeps the
            // offsets even.
            writer.Write<uint32_t>(file.size() + values.size());
            values = Joined(values, packed);
        }
    }
    return Joined(file, values);
}

// The strip that libtiff codes of the first rows of a page.
Bytes EncodeStrip(const CScratchFolder& folder, const CTiffKind& kind, int width, int rows)
{
    // Writes a page whose only strip holds all the rows, then reads that strip back without
    // decoding it. The coded bytes can so be put under other tags.
    const std::string path = folder.Path("strip");
    TIFF* file = TIFFOpen(path.c_str(), "w");
    SetTiffPage(file, kind, width, rows, rows);
    WriteTiffRows(file, SparseRows(PackedRowBytes(width, kind.Depth.BitsPerPixel()), rows));
    // The file must be complete before it is opened again for reading.
    TIFFClose(file);

    file = TIFFOpen(path.c_str(), "r");
    Bytes strip(TIFFRawStripSize(file, 0));
    TIFFReadRawStrip(file, 0, strip.data(), std::ssize(strip));
    TIFFClose(file);
    return strip;
}

struct CHollowTiff {
    CTiffKind Kind;
    int Width = HollowSide;
    int StripRows = 0; // that the data codes, and that each strip claims when they overlap
};

// Each overlapping page has few enough strips for their tags to fit into an input.
constexpr CHollowTiff HollowTiffs[] = {
    {{COMPRESSION_CCITTRLE, {1, 1}, PHOTOMETRIC_MINISBLACK}, HollowSide, 32},
    {{COMPRESSION_CCITTFAX3, {1, 1}, PHOTOMETRIC_MINISWHITE, {TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING}},
     HollowSide,
     32},
    {{COMPRESSION_CCITTFAX4}, HollowSide, 32},
    {{COMPRESSION_PACKBITS}, HollowSide, 32},
    {{COMPRESSION_NONE}, 512, 32},
    {{COMPRESSION_LZW, {8, 1}, PHOTOMETRIC_MINISBLACK}, HollowSide, 32},
    {{COMPRESSION_LZW, {8, 3}, PHOTOMETRIC_RGB}, 8192, 32},
    {{COMPRESSION_PACKBITS, {4, 1}, PHOTOMETRIC_PALETTE}, 4096, 32},
    {{COMPRESSION_NONE, {8, 1}, PHOTOMETRIC_MINISBLACK}, 64, 32},
    {{COMPRESSION_NONE, {16, 1}, PHOTOMETRIC_MINISBLACK}, 32, 32},
};

// Gives every tag but those that say where the data lies, which the callers add. The page is
// always HollowSide high, whatever its width.
std::vector<CTiffField> HollowTiffFields(const CTiffKind& kind, int width, int rowsPerStrip)
{
    const auto [bits, samples] = kind.Depth;
    std::vector<CTiffField> fields{{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {uint32_t(width)}},
                                   {TIFFTAG_IMAGELENGTH, TIFF_LONG, {HollowSide}},
                                   {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, std::vector<uint32_t>(samples, bits)},
                                   {TIFFTAG_COMPRESSION, TIFF_SHORT, {uint32_t(kind.Compression)}},
                                   {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {uint32_t(kind.Photometric)}},
                                   {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {uint32_t(samples)}},
                                   {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {uint32_t(rowsPerStrip)}},
                                   {TIFFTAG_XRESOLUTION, TIFF_RATIONAL, {300, 1}},
                                   {TIFFTAG_YRESOLUTION, TIFF_RATIONAL, {300, 1}},
                                   {uint16_t(kind.Extra.first),
                                    kind.Extra.first == TIFFTAG_GROUP3OPTIONS ? TIFF_LONG : TIFF_SHORT,
                                    {uint32_t(kind.Extra.second)}}};
    if (kind.Photometric == PHOTOMETRIC_PALETTE) {
        // First all the red levels, then green, then blue: 4 bits give 16 of each, 48 in all.
        std::vector<uint32_t> levels(ColorPixelBytes << bits);
        std::ranges::generate(levels, [random = std::minstd_rand()]() mutable { return random() % UINT16_MAX; });
        fields.push_back({TIFFTAG_COLORMAP, TIFF_SHORT, levels});
    }
    return fields;
}

// With one strip, which ends after the coded rows, or with strips that all hold those rows.
Bytes MakeHollowTiff(const CHollowTiff& hollow, const Bytes& strip, bool isOverlapping)
{
    const auto& [kind, width, stripRows] = hollow;
    // One strip that claims the whole page, or strips that claim just the rows that the data
    // codes.
    const int rowsPerStrip = isOverlapping ? stripRows : HollowSide;
    // The last strip may be short: 100 rows in strips of 32 would make 4.
    const size_t stripCount = CeilDiv(HollowSide, rowsPerStrip);
    // Short numbers do as long as the end of the data can be given in 16 bits, and they halve the
    // size of the two tables.
    const TIFFDataType type = TiffDataOffset + strip.size() <= UINT16_MAX ? TIFF_SHORT : TIFF_LONG;
    std::vector<CTiffField> fields = HollowTiffFields(kind, width, rowsPerStrip);
    // Every strip has the same offset and the same size, so a small file stands for a page full of
    // rows.
    fields.push_back({TIFFTAG_STRIPOFFSETS, type, std::vector<uint32_t>(stripCount, TiffDataOffset)});
    fields.push_back({TIFFTAG_STRIPBYTECOUNTS, type, std::vector<uint32_t>(stripCount, strip.size())});
    return MakeTiff(fields, strip);
}

// Old-style JPEG in TIFF whose frame claims the page too.
Bytes MakeHollowJpegInTiff(const Bytes& jpeg)
{
    // The data is the whole JPEG stream. The JPEG tags point to its start, and the strip to what
    // follows its headers: with 300 header bytes the strip begins at 308.
    const uint32_t headerBytes = FindCodedData(jpeg);
    std::vector<CTiffField> fields =
        HollowTiffFields({COMPRESSION_OJPEG, {8, 1}, PHOTOMETRIC_MINISBLACK}, HollowSide, HollowSide);
    fields.push_back({TIFFTAG_STRIPOFFSETS, TIFF_LONG, {TiffDataOffset + headerBytes}});
    fields.push_back({TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, {uint32_t(jpeg.size() - headerBytes)}});
    fields.push_back({TIFFTAG_JPEGPROC, TIFF_SHORT, {JPEGPROC_BASELINE}});
    fields.push_back({TIFFTAG_JPEGIFOFFSET, TIFF_LONG, {TiffDataOffset}});
    fields.push_back({TIFFTAG_JPEGIFBYTECOUNT, TIFF_LONG, {headerBytes}});
    return MakeTiff(fields, jpeg);
}

void AddHollowTiffFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    for (const CHollowTiff& hollow : HollowTiffs) {
        // Coded once and used for both layouts, so ten kinds give 20 files.
        const Bytes strip = EncodeStrip(folder, hollow.Kind, hollow.Width, hollow.StripRows);
        for (const bool isOverlapping : {false, true})
            files.push_back(MakeHollowTiff(hollow, strip, isOverlapping));
    }
}

Bytes MakePngChunk(std::string_view name, const Bytes& data)
{
    // The name must have at least this many characters, as they are read without a check.
    constexpr size_t NameBytes = 4;
    Bytes chunk(sizeof(uint32_t));
    // The length counts the data alone, without the name and the checksum.
    StoreInteger<uint32_t>(chunk, 0, data.size(), std::endian::big);
    chunk = Joined(Joined(chunk, {reinterpret_cast<const uint8_t*>(name.data()), NameBytes}), data);
    chunk.resize(chunk.size() + sizeof(uint32_t));
    const size_t checksum = chunk.size() - sizeof(uint32_t);
    // The checksum covers the name and the data, but not the length. For an empty IEND chunk it
    // stands at byte 8 and covers 4 bytes.
    StoreInteger<uint32_t>(chunk, checksum, crc32_z(0, &chunk[sizeof(uint32_t)], checksum - sizeof(uint32_t)),
                           std::endian::big);
    return chunk;
}

// That many bytes of the scanlines that come first, pass by pass, in one stream that ends there. They are blank, but
// for a mark on the first of each pass, so that a little data fills many.
Bytes DeflateFirstScanlines(int pixelBits, int interlace, size_t bytes)
{
    constexpr uint8_t Mark[] = {CPixels::Black, CPixels::Black, CPixels::Black};
    Bytes scanlines;
    for (int pass = 0; pass < (interlace == PNG_INTERLACE_NONE ? 1 : PNG_INTERLACE_ADAM7_PASSES); ++pass) {
        const bool isWhole = interlace == PNG_INTERLACE_NONE;
        // Each pass has its own smaller width: of a page 1024 wide, the first pass takes 128
        // pixels, or 16 bytes at one bit. A row must have room for the three bytes of the mark.
        const size_t rowBytes = PackedRowBytes(isWhole ? HollowSide : PNG_PASS_COLS(HollowSide, pass), pixelBits);
        const int rows = isWhole ? HollowSide : PNG_PASS_ROWS(HollowSide, pass);
        // Stops as soon as there are enough bytes, so the passes after that add nothing.
        for (int y = 0; y < rows && scanlines.size() < bytes; ++y) {
            const size_t start = scanlines.size();
            // One byte more than the pixels need, for the filter type that starts each scanline.
            scanlines.resize(start + 1 + rowBytes, 0);
            scanlines[start] = PNG_FILTER_VALUE_NONE;
            if (y == 0)
                std::ranges::copy(Mark, scanlines.begin() + start + 1);
        }
    }
    // The last scanline may be cut in the middle.
    scanlines.resize(std::min(scanlines.size(), bytes));
    Bytes stream(compressBound(scanlines.size()));
    // Goes in as the room in the buffer and comes back as the bytes used, by which the stream is
    // then cut.
    uLongf size = stream.size();
    compress2(stream.data(), &size, scanlines.data(), scanlines.size(), Z_BEST_COMPRESSION);
    stream.resize(size);
    return stream;
}

// With that many bytes of scanlines, or none at all.
Bytes MakeHollowPng(int colorType, int bits, int interlace, size_t scanlineBytes)
{
    // libpng writes only what precedes the pixels. The remaining chunks are made by hand, since
    // libpng expects all rows of the page before it ends a file.
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    WritePngInfo(png, info, file, colorType, bits, interlace, {HollowSide, HollowSide});
    // Must be read before the structures are destroyed. With 8 bits and four channels it is 32.
    const int pixelBits = bits * png_get_channels(png, info);
    png_destroy_write_struct(&png, &info);
    // With no bytes asked for there is no IDAT chunk at all, rather than an empty one.
    if (scanlineBytes > 0)
        file = Joined(file, MakePngChunk("IDAT", DeflateFirstScanlines(pixelBits, interlace, scanlineBytes)));
    return Joined(file, MakePngChunk("IEND", {}));
}

void AddHollowPngFiles(std::vector<Bytes>& files)
{
    constexpr size_t FewBytes = 0x10000;
    constexpr size_t ManyBytes = 0x400000; // about 4 KB when deflated
    constexpr std::pair<int, int> Kinds[] = {{PNG_COLOR_TYPE_GRAY, 1},  {PNG_COLOR_TYPE_GRAY, 8},
                                             {PNG_COLOR_TYPE_GRAY, 16}, {PNG_COLOR_TYPE_PALETTE, 8},
                                             {PNG_COLOR_TYPE_RGB, 8},   {PNG_COLOR_TYPE_RGB_ALPHA, 8}};
    for (const auto& [colorType, bits] : Kinds) {
        // Each kind gives three files: interlaced without data, interlaced with some, and plain
        // with some.
        for (const size_t bytes : {size_t{0}, FewBytes})
            files.push_back(MakeHollowPng(colorType, bits, PNG_INTERLACE_ADAM7, bytes));
        files.push_back(MakeHollowPng(colorType, bits, PNG_INTERLACE_NONE, FewBytes));
    }
    for (const int bits : {1, 8})
        files.push_back(MakeHollowPng(PNG_COLOR_TYPE_GRAY, bits, PNG_INTERLACE_ADAM7, ManyBytes));
}

// Sequential, with a scan for each component.
constexpr jpeg_scan_info ComponentScans[] = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};

// Needed because MakeJpeg always calls the function it is given.
void KeepDefaults(j_compress_ptr) { }

void RestartEachRow(j_compress_ptr codec)
{
    codec->restart_in_rows = 1;
}

void ScanComponentsApart(j_compress_ptr codec)
{
    // The codec keeps this pointer and reads it after the function has returned, so the scans must
    // not be a local array.
    codec->scan_info = ComponentScans;
    codec->num_scans = std::size(ComponentScans);
}

void CodeArithmetically(j_compress_ptr codec)
{
    codec->arith_code = TRUE;
    // MakeJpeg has just turned this on. It is about Huffman tables, which arithmetic coding does
    // not use.
    codec->optimize_coding = FALSE;
}

void CodeArithmeticallyInProgression(j_compress_ptr codec)
{
    CodeArithmetically(codec);
    jpeg_simple_progression(codec);
}

// As many scans as a stream may have, each but the first a pass over the page again.
void ScanEachCoefficientArithmetically(j_compress_ptr codec)
{
    constexpr int MaxScans = 100;
    // Static, since the codec reads the script only after this function has ended. It is built at
    // the first call and then used again.
    static const std::vector<jpeg_scan_info> script = EachCoefficientInTwoSteps(MaxScans);
    CodeArithmetically(codec);
    codec->scan_info = script.data();
    codec->num_scans = static_cast<int>(script.size());
}

// Its last scan again and again, as long as the file stays within that many bytes.
Bytes WithLastScanRepeated(const Bytes& jpeg, size_t maxBytes)
{
    const Bytes imageEnd{0xFF, 0xD9};
    // The last start-of-scan marker. Coded data cannot be taken for it, because there a byte 0xFF
    // is followed by zero or by a restart marker. The stream must hold a scan and finish with the
    // end marker, which is cut off here and added again below.
    const auto lastScan = std::ranges::find_end(jpeg, Bytes{0xFF, 0xDA}).begin();
    const Bytes scan(lastScan, jpeg.end() - imageEnd.size());
    Bytes file(jpeg.begin(), jpeg.end() - imageEnd.size());
    // Leaves room for the end marker. With 900 bytes before it, a scan of 200 and a limit of 6000,
    // the scan is added 25 times and the file has 5902 bytes. A stream that is already too long
    // gets no further scan.
    while (file.size() + scan.size() + imageEnd.size() <= maxBytes)
        file = Joined(file, scan);
    return Joined(file, imageEnd);
}

void AddHollowJpegFiles(std::vector<Bytes>& files)
{
    using Options = void (*)(j_compress_ptr);
    constexpr size_t RepeatedBytes = 6000;
    constexpr uint16_t MiddleSide = 2048;
    constexpr uint16_t AffordableSide = 512;
    constexpr std::pair<int, Options> Kinds[] = {{ColorPixelBytes, jpeg_simple_progression},
                                                 {1, jpeg_simple_progression},
                                                 {ColorPixelBytes, KeepDefaults},
                                                 {1, RestartEachRow},
                                                 {ColorPixelBytes, ScanComponentsApart},
                                                 {ColorPixelBytes, CodeArithmetically},
                                                 {ColorPixelBytes, CodeArithmeticallyInProgression}};
    // The page is encoded small and only then given its size in the header, so its data stays that
    // of 21 by 18 pixels.
    for (const auto& [channels, setOptions] : Kinds)
        files.push_back(WithPageSize(MakeJpeg(channels, setOptions), HollowSide, HollowSide));
    files.push_back(WithPageSize(MakeJpeg(ColorPixelBytes, CodeArithmeticallyInProgression), MiddleSide, MiddleSide));
    for (const uint16_t side : {AffordableSide, uint16_t(HollowSide)})
        files.push_back(WithPageSize(MakeJpeg(1, ScanEachCoefficientArithmetically), side, side));

    for (const Options setOptions : {Options(jpeg_simple_progression), Options(ScanComponentsApart)}) {
        // Repeats a scan of a progressive stream and one of a sequential stream. Each result is
        // used with two page sizes.
        const Bytes repeated = WithLastScanRepeated(MakeJpeg(ColorPixelBytes, setOptions), RepeatedBytes);
        for (const uint16_t side : {MiddleSide, uint16_t(HollowSide)})
            files.push_back(WithPageSize(repeated, side, side));
    }
    // The JPEG header gets the same size that the TIFF tags claim.
    files.push_back(MakeHollowJpegInTiff(WithPageSize(MakeJpeg(1, KeepDefaults), HollowSide, HollowSide)));
}

// One row of data, unless a row is too long for an input.
Bytes MakeHollowBmp(uint16_t bits, int width, int height)
{
    constexpr int64_t MaxRowBytes = 4096;
    const BITMAPINFOHEADER header{.biWidth = width, .biHeight = height, .biBitCount = bits};
    Bytes bitmap = Joined({}, {reinterpret_cast<const uint8_t*>(&header), sizeof(header)});
    if (bits <= MaxPaletteBits)
        bitmap = Joined(bitmap, RandomBytes(sizeof(RGBQUAD) << bits, 1));
    const int64_t stride = GetDibStride(width, bits);
    // A row of 4000 pixels has 4000 bytes at 8 bits and is included. At 24 bits it would have
    // 12000, so the file would end after its header.
    const int rows = stride <= MaxRowBytes ? 1 : 0;
    if (rows > 0)
        bitmap = Joined(bitmap, SparseRows(static_cast<int>(stride), rows).Samples);
    return MakeBmp(bitmap, rows);
}

// The header claims the page, and the data ends after the lines of the small one.
Bytes Widened(Bytes pcx, int bitsPerPixel)
{
    constexpr size_t XMaxPosition = 8;
    constexpr size_t YMaxPosition = 10;
    constexpr size_t LineBytesPosition = 66;
    // The header holds the last column and the last row, counted from 0, hence one less than the
    // side.
    StoreInteger<int16_t>(pcx, XMaxPosition, HollowSide - 1);
    StoreInteger<int16_t>(pcx, YMaxPosition, HollowSide - 1);
    // PCX lines have an even number of bytes: 21 pixels of one bit need 3 and get 4.
    StoreInteger<int16_t>(pcx, LineBytesPosition, RoundUp(PackedRowBytes(HollowSide, bitsPerPixel), 2));
    return pcx;
}

void AddHollowBmpAndPcxFiles(std::vector<Bytes>& files, const CScratchFolder& folder)
{
    // Bits, width and height, which is negative when the top row comes first.
    constexpr std::tuple<uint16_t, int, int> Bitmaps[] = {{1, HollowSide, -HollowSide},
                                                          {1, HollowSide, HollowSide},
                                                          {8, 4000, -HollowSide},
                                                          {24, HollowSide, HollowSide}};
    for (const auto& [bits, width, height] : Bitmaps)
        files.push_back(MakeHollowBmp(bits, width, height));

    const Bytes bilevel = Widened(WriteOwnFile(folder, FileFormatCode::PcxBilevel), 1);
    const Bytes gray = Widened(WriteOwnFile(folder, FileFormatCode::PcxGray), CHAR_BIT);
    files.push_back(bilevel);
    files.push_back(gray);
    // Both hollow pages in one file, so that a reader meets them one after the other.
    files.push_back(MakeDcx({bilevel, gray}));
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
    // Every packed bitmap has Height rows, also those with a negative height, so MakeBmp can find
    // the start of the rows.
    for (const Bytes& bitmap : MakePackedBitmaps())
        files.push_back(MakeBmp(bitmap, Height));
    return files;
}

// Working files in the folder are not removed here. CFuzzHost::Seeds empties its folder once
// MakeSeeds has returned.
std::vector<Bytes> MakeHollowFiles(const CScratchFolder& folder)
{
    std::vector<Bytes> files;
    AddHollowTiffFiles(files, folder);
    AddHollowPngFiles(files);
    AddHollowJpegFiles(files);
    AddHollowBmpAndPcxFiles(files, folder);
    return files;
}

std::vector<Bytes> MakeFileSeeds(const std::vector<Bytes>& files, size_t choiceBytes)
{
    std::vector<Bytes> seeds;
    for (const Bytes& file : files) {
        // Two seeds for each file, one with all choices zero and one with random choices. The
        // target must take the same number of bytes off the front to find the file.
        seeds.push_back(Joined(Bytes(choiceBytes), file));
        // The number of seeds so far, 1, 3, 5 and so on, differs for each file, so their choices
        // are not drawn from the same number.
        seeds.push_back(Joined(RandomBytes(choiceBytes, seeds.size()), file));
    }
    return seeds;
}

std::vector<Bytes> MakePackedBitmaps()
{
    // Five bits of red, six of green and five of blue. Without masks a bitmap of 16 bits has five
    // of each.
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
    // The length is tested first, since the comparison reads 8 bytes. A file without the signature
    // comes back unchanged.
    if (file.size() < SignatureBytes || png_sig_cmp(file.data(), 0, SignatureBytes) != 0)
        return mended;

    for (size_t chunk = SignatureBytes; chunk + FieldBytes <= file.size();) {
        const size_t name = chunk + FieldBytes;
        // For the first chunk, at 8 with 13 bytes of data, the name is at 12, the checksum at 29
        // and the next chunk at 33.
        const size_t checksum = name + FieldBytes + LoadInteger<uint32_t>(file, chunk, std::endian::big);
        chunk = checksum + FieldBytes;
        // A chunk that claims to go beyond the end has no checksum to mend. It is left as it is,
        // and the loop ends, as the next position lies outside the file.
        if (chunk <= file.size())
            StoreInteger<uint32_t>(mended, checksum, crc32_z(0, &file[name], checksum - name), std::endian::big);
    }
    return mended;
}
