/*
 * Checks PNG reading and writing against libpng as an independent judge. For reading, MakePng lets
 * the library encode random pixels and works out what the reader should deliver; for writing,
 * ReadWithLibrary decodes what the fixture's Write produced. Grey samples are darkness on the
 * program's side and luminance on the library's, and Inverted converts between them. Damaged files
 * are made by flipping bits at places that FindChunk locates, by cutting a file short, or chunk by
 * chunk with AppendChunk.
 */
#include "ByteOrder.h"
#include "ImageFile.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

namespace {

constexpr int Width = 21;
constexpr int Height = 13;

struct CPngKind {
    int ColorType = PNG_COLOR_TYPE_GRAY;
    int Bits = 8;
    int Interlace = PNG_INTERLACE_NONE;
    CSize Size = {Width, Height};
};

// A file made by the library, and the darkness or RGB samples that it shows.
struct CPngSample {
    Bytes File;
    CPixels Page;
};

void AppendTo(png_structp state, png_bytep bytes, size_t count)
{
    // The I/O pointer is the byte vector that MakePng handed to png_set_write_fn.
    std::copy_n(bytes, count, std::back_inserter(*static_cast<Bytes*>(png_get_io_ptr(state))));
}

CPngSample MakePng(
    CPngKind kind, const std::function<void(png_structp, png_infop)>& addChunks = [](auto, auto) {})
{
    // Palette files have the colour bit set too, so their expected page has three channels
    // although they store one index per pixel.
    const bool isColor = (kind.ColorType & PNG_COLOR_MASK_COLOR) != 0;
    const bool hasPalette = kind.ColorType == PNG_COLOR_TYPE_PALETTE;
    const int width = kind.Size.cx;
    const int height = kind.Size.cy;
    CPngSample sample{{}, CPixels(width, height, isColor ? 3 : 1)};

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The empty flush function is needed: given null, libpng would fall back to its own, which
    // treats the I/O pointer as a FILE.
    png_set_write_fn(png, &sample.File, AppendTo, [](png_structp) {});
    png_set_IHDR(png, info, width, height, kind.Bits, kind.ColorType, kind.Interlace, 0, 0);

    // The largest value of one stored byte: 3 for 2 bits, and 255 for both 8 and 16 bits, as a
    // 16-bit sample is kept as two bytes.
    const int maxSample = (1 << std::min(kind.Bits, 8)) - 1;
    const Bytes palette = RandomBytes(3 * 256, 1);
    if (hasPalette) {
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()), maxSample + 1);
        // Makes two palette entries translucent. The expected colours below take no account of it,
        // so the reader must ignore transparency, as it must ignore an alpha channel.
        png_set_tRNS(png, info, palette.data(), 2, nullptr);
    }
    // Runs before png_write_info, so that a callback can either set fields for the library to
    // write or write raw chunks itself.
    addChunks(png, info);
    png_write_info(png, info);
    // Lets the rows below hold one sample per byte at depths under 8 bits; the library packs them.
    png_set_packing(png);

    const int sampleBytes = kind.Bits == 16 ? 2 : 1;
    // The seed is fixed, so two calls that differ only in interlacing store the same pixels. Tests
    // that compare a file with its twin depend on this.
    CPixels stored = RandomPage(width, height, png_get_channels(png, info) * sampleBytes, 2);
    for (uint8_t& value : stored.Samples)
        value &= maxSample;
    // There are seven passes for Adam7 and one otherwise. Each pass is given all the rows, and the
    // library picks the pixels that belong to it.
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
        for (int y = 0; y < height; ++y)
            png_write_row(png, &stored.At(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < sample.Page.Channels; ++channel) {
                // For 16 bits this takes the high byte, which comes first in PNG. Alpha follows
                // the colour channels, so the loop never reaches it.
                const int value =
                    hasPalette ? palette[3 * stored.At(x, y) + channel] : stored.At(x, y, channel * sampleBytes);
                // Scales grey to 0..255 and turns it into darkness: with 2 bits, a value of 1
                // becomes 85 and then 170.
                sample.Page.At(x, y, channel) = isColor ? value : 255 - value * 255 / maxSample;
            }
        }
    }
    return sample;
}

void AppendChunk(Bytes& file, std::string_view type, const Bytes& data)
{
    Bytes chunk(8 + data.size() + 4);
    StoreInteger<uint32_t>(chunk, 0, static_cast<uint32_t>(data.size()), std::endian::big);
    std::ranges::copy(type, chunk.begin() + 4);
    std::ranges::copy(data, chunk.begin() + 8);
    // The checksum covers the type and the data but not the length, so it starts at byte 4.
    const uint32_t checksum = crc32(0, &chunk[4], static_cast<uInt>(4 + data.size()));
    StoreInteger<uint32_t>(chunk, 8 + data.size(), checksum, std::endian::big);
    file.insert(file.end(), chunk.begin(), chunk.end());
}

// An interlaced grey page of 30000 by 30000 pixels, whose data fill the first thousand rows of the first pass and end:
// a few kilobytes of data, where the whole page needs 870 at least.
Bytes MakeHollowPng()
{
    // Deflate shrinks data by a factor of about 1032 at best, so 900 million pixel bytes need some
    // 872,000 bytes. A reader can thus tell from the file size alone that this page cannot be
    // filled.
    constexpr uint32_t Size = 30000;
    Bytes header(13);
    StoreInteger<uint32_t>(header, 0, Size, std::endian::big);
    StoreInteger<uint32_t>(header, 4, Size, std::endian::big);
    header[8] = 8;
    header[12] = PNG_INTERLACE_ADAM7;

    // The first pass takes every eighth pixel, so a row is a filter byte and 3750 samples. The
    // pass has 3750 such rows, of which these are the first 1000.
    const Bytes rows(1000 * (1 + Size / 8));
    Bytes data(compressBound(static_cast<uLong>(rows.size())));
    uLongf dataBytes = data.size();
    EXPECT_EQ(compress(data.data(), &dataBytes, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    data.resize(dataBytes);

    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", data);
    AppendChunk(file, "IEND", {});
    return file;
}

// The samples of a file as the library reads them: luminance or RGB.
Bytes ReadWithLibrary(const Bytes& file, int channels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    // Must be set between the two calls: the first fills in the image from the file, the second
    // converts to this format. PNG_IMAGE_SIZE depends on it as well.
    image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    Bytes samples(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr));
    return samples;
}

Bytes Inverted(Bytes samples)
{
    for (uint8_t& sample : samples)
        sample = ~sample;
    return samples;
}

// Where the data of the first chunk of a name begins.
size_t FindChunk(const Bytes& file, std::string_view name)
{
    // The end of the match is the first data byte, because a chunk's data follow its name
    // directly. A name that does not occur gives the size of the file.
    return std::ranges::search(file, name).end() - file.begin();
}

class PngFile : public testing::Test {
protected:
    std::unique_ptr<CImageFile> Open(const Bytes& file, ImageColorType type = ImageColorType::Native,
                                     bool invert = false)
    {
        return CImageFile::Open(m_folder.Write("page.png", file), type, invert);
    }

    Bytes Read(const Bytes& file, ImageColorType type, CLineRange lines = {}, bool invert = false)
    {
        const auto page = Open(file, type, invert);
        return RunSourceInEveryPipe([&] { return page->CreateReadPipe(lines); });
    }

    std::string ErrorOf(const Bytes& file, CLineRange lines = {})
    {
        // Opening happens inside the call as well, so an error from either step is reported; the
        // result is empty if both succeed.
        return ErrorKeyOf([&] { Read(file, ImageColorType::Gray8, lines); });
    }

    Bytes Write(const CPixels& page, ImageColorType type, CPixelDepth depth, CPipeShape shape = {})
    {
        const auto file = CImageFile::Create(m_folder.Name("new.png"), {type, page.Width, page.Height, {300, 204}},
                                             {ImageFileFormat::Png, ImageCompression::Default, depth});
        // The samples of a grey or bilevel page are darkness here.
        RunSink(file->CreateWritePump(), ToLines(page, type), shape);
        return m_folder.Read("new.png");
    }

    CScratchFolder m_folder;
};

TEST_F(PngFile, ReadsEveryColorTypeAndDepthWholeAndInPart)
{
    const std::pair<int, std::vector<int>> kinds[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},   {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},     {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    };
    for (const auto& [colorType, depths] : kinds) {
        for (const int bits : depths) {
            for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
                SCOPED_TRACE(testing::Message()
                             << "type " << colorType << ", bits " << bits << ", Adam7 " << interlace);
                const auto [file, page] = MakePng({colorType, bits, interlace});
                const ImageColorType type = page.Channels == 1 ? ImageColorType::Gray8 : ImageColorType::RGB;
                EXPECT_EQ(Read(file, type), page.Samples);
                EXPECT_EQ(Read(file, type, {}, true), Inverted(page.Samples));

                const int rowBytes = Width * page.Channels;
                // The range is a first line and a count: {3, 5} means rows 3 to 7.
                EXPECT_EQ(Read(file, type, {3, 5}),
                          Bytes(page.Samples.begin() + 3 * rowBytes, page.Samples.begin() + 8 * rowBytes));
            }
        }
    }
}

// A page of a few pixels lacks some of the passes, or some of their rows or columns.
TEST_F(PngFile, ReadsAnInterlacedPageAsItsTwinAtAnySize)
{
    const std::pair<CPngKind, ImageColorType> kinds[] = {
        {{PNG_COLOR_TYPE_GRAY, 1}, ImageColorType::Bitmap},
        {{PNG_COLOR_TYPE_GRAY, 2}, ImageColorType::Gray2},
        {{PNG_COLOR_TYPE_RGB, 8}, ImageColorType::RGB},
    };
    // At 5 by 3, for example, the second pass has a single column, as it starts at column 4, and
    // the third has no rows, as it starts at row 4.
    for (const CSize size : {CSize{1, 1}, CSize{2, 9}, CSize{5, 3}, CSize{9, 2}, CSize{33, 1}, CSize{3, 17}}) {
        for (const auto& [kind, type] : kinds) {
            SCOPED_TRACE(testing::Message() << size.cx << " by " << size.cy << ", " << kind.Bits << " bits");
            const Bytes twin = MakePng({kind.ColorType, kind.Bits, PNG_INTERLACE_NONE, size}).File;
            EXPECT_EQ(Read(MakePng({kind.ColorType, kind.Bits, PNG_INTERLACE_ADAM7, size}).File, type),
                      Read(twin, type));
        }
    }
}

TEST_F(PngFile, KeepsALargeInterlacedPageInTemporaryFiles)
{
    const CSize size{700, 600};
    const auto [file, page] = MakePng({PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, size});
    const Bytes twin = MakePng({PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, size}).File;
    const auto read = [&](const Bytes& png, CLineRange lines = {}) {
        return RunSource(Open(png, ImageColorType::RGB)->CreateReadPipe(lines));
    };
    EXPECT_EQ(read(file), page.Samples);
    const int rowBytes = size.cx * ColorPixelBytes;
    EXPECT_EQ(read(file, {123, 300}),
              Bytes(page.Samples.begin() + 123 * rowBytes, page.Samples.begin() + 423 * rowBytes));
    // The temporary files must be gone once the pipes are.
    EXPECT_TRUE(m_folder.TempFiles().empty());

    // With no folder to put them in, temporary files cannot be created, so an error reveals who
    // needs them: the large interlaced page of 1,260,000 bytes does, while its plain twin and a
    // small interlaced page do not.
    setenv("TMPDIR", m_folder.Path("missing").c_str(), 1);
    EXPECT_EQ(ErrorKeyOf([&] { read(file); }), "ERR_FILE");
    EXPECT_EQ(read(twin), page.Samples);
    const auto [small, smallPage] = MakePng({PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7});
    EXPECT_EQ(read(small), smallPage.Samples);
}

// An interlaced page is decoded whole before its first line is delivered: a file that cannot fill its page is refused
// before any of it is kept.
TEST_F(PngFile, RefusesAnInterlacedFileThatCannotFillItsPage)
{
    const Bytes sound = MakePng({PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, {700, 600}}).File;
    // An attempt to keep part of the page would now end in ERR_FILE, so the error expected below
    // shows that the refusal came first.
    setenv("TMPDIR", m_folder.Path("missing").c_str(), 1);
    // Random pixels hardly compress, so half of the file cannot hold the whole page.
    EXPECT_EQ(ErrorOf({sound.begin(), sound.begin() + sound.size() / 2}), "ERR_TSL32_INVALID_IMAGE_FILE");
    EXPECT_EQ(ErrorOf(MakeHollowPng()), "ERR_TSL32_INVALID_IMAGE_FILE");
}

TEST_F(PngFile, OpensInTheNativeTypeOfItsColorClass)
{
    EXPECT_EQ(Open(MakePng({PNG_COLOR_TYPE_GRAY, 1}).File)->Layout().ColorType, ImageColorType::RLE);
    EXPECT_EQ(Open(MakePng({PNG_COLOR_TYPE_GRAY_ALPHA}).File)->Layout().ColorType, ImageColorType::Gray8);
    // One bit per pixel is not enough to make a page bilevel: palette indexes stand for colours.
    EXPECT_EQ(Open(MakePng({PNG_COLOR_TYPE_PALETTE, 1}).File)->Layout().ColorType, ImageColorType::YCC);
}

TEST_F(PngFile, TakesItsResolutionFromDotsPerMetre)
{
    const auto resolutionOf = [&](uint32_t x, uint32_t y, int unit) {
        const auto addChunks = [&](png_structp png, png_infop info) { png_set_pHYs(png, info, x, y, unit); };
        return Open(MakePng({}, addChunks).File)->Layout().Resolution;
    };
    // One inch is 0.0254 metres: 7874 gives 199.9996, rounded to 200, and 3800 gives 96.52,
    // rounded to 97.
    EXPECT_EQ(resolutionOf(7874, 3800, PNG_RESOLUTION_METER), CResolution(200, 97));
    // A zero is replaced on its own axis only, while an unknown unit makes both values useless.
    EXPECT_EQ(resolutionOf(0, 7874, PNG_RESOLUTION_METER), CResolution(300, 200));
    EXPECT_EQ(resolutionOf(7874, 7874, PNG_RESOLUTION_UNKNOWN), DefaultResolution);
    EXPECT_EQ(Open(MakePng({}).File)->Layout().Resolution, DefaultResolution);
}

TEST_F(PngFile, IgnoresDamageToChunksThatItDoesNotUse)
{
    auto [file, page] = MakePng({}, [](png_structp png, png_infop info) {
        // Writes the signature and the header now, so that the raw chunks land behind them;
        // png_write_info later carries on from there.
        png_write_info_before_PLTE(png, info);
        // The contents are random but the library adds correct checksums. Only the bit flipped in
        // tEXt below breaks a checksum.
        for (const char* name : {"iCCP", "zTXt", "tRNS", "tEXt"})
            png_write_chunk(png, reinterpret_cast<png_const_bytep>(name), RandomBytes(99, 3).data(), 99);
    });
    file[FindChunk(file, "tEXt")] ^= 1;
    EXPECT_EQ(Read(file, ImageColorType::Gray8), page.Samples);
}

TEST_F(PngFile, ReportsDamageToTheHeaderAndThePixels)
{
    const Bytes sound = MakePng({}, [](png_structp png, png_infop info) { png_set_pHYs(png, info, 1, 1, 1); }).File;
    const auto damaged = [&](std::string_view chunk, size_t offset) {
        Bytes file = sound;
        file[FindChunk(file, chunk) + offset] ^= 1;
        return file;
    };
    // Changes the width from 21 to 20, which no longer agrees with the checksum.
    EXPECT_EQ(ErrorOf(damaged("IHDR", 3)), "ERR_TSL32_INVALID_IMAGE_FILE");
    // Unlike the chunks of the test above, this one is used, for the resolution, so damage to it
    // counts.
    EXPECT_EQ(ErrorOf(damaged("pHYs", 3)), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
    // Hits the start of the zlib stream, whose low bits name the compression method.
    EXPECT_EQ(ErrorOf(damaged("IDAT", 0)), "ERR_TSL32_INVALID_PNG_FILE__PRIVATE_ERROR");

    const Bytes withoutEnd(sound.begin(), sound.end() - 1);
    EXPECT_EQ(ErrorOf(withoutEnd), "ERR_TSL32_INVALID_IMAGE_FILE");
    EXPECT_EQ(ErrorOf({sound.begin(), sound.begin() + FindChunk(sound, "IDAT") + 9}), "ERR_TSL32_INVALID_IMAGE_FILE");
    // The same file without its last byte can be read up to the last row but one: the end of the
    // file matters only to a reader that takes the last row.
    EXPECT_EQ(ErrorOf(withoutEnd, {0, Height - 1}), "");
}

TEST_F(PngFile, WritesWhatTheLibraryReads)
{
    const CPixels bilevel = RandomBilevelPage(Width, Height, 0.5, 4);
    const CPixels gray = RandomPage(Width, Height, 1, 5);
    const CPixels color = RandomPage(Width, Height, 3, 6);
    for (const CPipeShape shape : {CPipeShape{}, CPipeShape{1, 7}}) {
        EXPECT_EQ(ReadWithLibrary(Write(bilevel, ImageColorType::RLE, {1, 1}, shape), 1), Inverted(bilevel.Samples));
        EXPECT_EQ(ReadWithLibrary(Write(color, ImageColorType::RGB, {8, 3}, shape), 3), color.Samples);
        // PNG has no depth of 5 bits. The samples must come back exactly, so they have to be
        // stored with at least 8.
        for (const int bits : {5, 8, 16})
            EXPECT_EQ(ReadWithLibrary(Write(gray, ImageColorType::Gray8, {bits, 1}, shape), 1), Inverted(gray.Samples));
    }

    const auto page = Open(Write(bilevel, ImageColorType::Bitmap, {1, 1}));
    EXPECT_EQ(page->Encoding().Depth, (CPixelDepth{1, 1}));
    // PNG holds whole dots per metre, so 204 is stored as about 8031 and must be rounded back from
    // 203.99.
    EXPECT_EQ(page->Layout().Resolution, CResolution(300, 204));
}

} // namespace
