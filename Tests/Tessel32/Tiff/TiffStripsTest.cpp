/*
 * Tests the TIFF strip reader and writer against libtiff and against files built byte by byte. For
 * reading, a page is made from fixed seeds, stored by WriteWithLibTiff or CHandMadeTiff, opened
 * through CImageFile and compared with the rows it came from. For writing, Write runs lines into a
 * page made by CImageFile::Create, and the result is read back by libtiff, by our own reader or as
 * raw strips. The tests of bad input compare error keys, where an empty key means that nothing was
 * thrown. The fixture's members share one file name, so a test must write the file before it reads
 * it, and a later write replaces the page.
 */
#include "ByteOrder.h"
#include "PumpRuns.h"
#include "RLELine.h"
#include "Scratch.h"
#include "TiffTestFiles.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// Text, noise of several densities, and plain lines.
CPixels MixedPage(int width)
{
    // The height of 90 is relied on elsewhere: line ranges end at 90, and strips of 7 rows leave a
    // last strip of 6.
    CPixels page = TextPage(width, 90);
    // The density depends on y % 4: rows 0 and 40 get 0.1, rows 1, 41 and 89 get 0.37, rows 2 and
    // 42 get 0.64, and row 43 gets 0.91. The row number is passed along as well, so that rows of
    // one density can still differ.
    for (const int y : {0, 1, 2, 40, 41, 42, 43, 89})
        std::ranges::copy(RandomBilevelPage(width, 1, 0.1 + y % 4 * 0.27, y).Samples, &page.At(0, y));
    // These fills come after the noise and lie clear of its rows, so the page has whole black
    // lines next to whole white ones.
    page.Fill({0, 20, width, 23}, CPixels::Black);
    page.Fill({0, 23, width, 25}, CPixels::White);
    return page;
}

// Runs that need every code of both colours. White lines between them leave the horizontal mode as the only way.
CPixels EveryRunPage()
{
    // The widest black run ends at 2 * 5110 = 10220, so it fits into the width of 10800 and white
    // pixels remain behind it.
    CPixels page(10800, 0);
    // Runs of 1 to 64 need the codes for single lengths. Steps of 63 then change both parts of a
    // longer run at once: 127 is 64 + 63, 190 is 128 + 62, and so on up to 2710. The last runs,
    // 3910 and 5110, need more than one make-up code.
    for (int run = 1; run < 5400; run += run < 64 ? 1 : run < 2700 ? 63 : 1200) {
        // Each round adds two rows: the first stays white, the second holds a white run and a
        // black run of the same length.
        page.Samples.resize(size_t(page.Width) * (page.Height += 2));
        page.Fill({run, page.Height - 1, 2 * run, page.Height}, CPixels::Black);
    }
    return page;
}

// Noise with long repeats in it.
CStoredPage BytePage(int width, int height, CPixelDepth depth)
{
    // The padding bits at the end of a row are random too, so a test that compares whole rows also
    // checks that these bits are passed on.
    Bytes rows = RandomBytes(size_t(PackedRowBytes(width, depth.BitsPerPixel())) * height, width);
    for (size_t i = 1; i < rows.size(); ++i) {
        // Positions 601 to 999 of each thousand repeat the byte before them, which makes up to 400
        // equal bytes, more than one PackBits repeat can hold. The test for multiples of four
        // scatters short repeats through the rest.
        if (i % 1000 > 600 || rows[i] % 4 == 0)
            rows[i] = rows[i - 1];
    }
    return {width, height, depth, rows};
}

// Padding bits are flipped as well, so expected rows made this way need a width that fills its
// bytes.
Bytes Complement(Bytes bytes)
{
    for (uint8_t& byte : bytes)
        byte = ~byte;
    return bytes;
}

// The two-dimensional T.4 coding appears with and without fill bits, because these move the
// end-of-line codes to other bit positions.
const std::vector<CLibTiffOptions> BilevelCodings{
    {.Compression = COMPRESSION_NONE},
    {.Compression = COMPRESSION_PACKBITS},
    {.Compression = COMPRESSION_LZW},
    {.Compression = COMPRESSION_CCITTRLE},
    {.Compression = COMPRESSION_CCITTFAX3},
    {.Compression = COMPRESSION_CCITTFAX3, .T4Options = GROUP3OPT_2DENCODING},
    {.Compression = COMPRESSION_CCITTFAX3, .T4Options = GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS},
    {.Compression = COMPRESSION_CCITTFAX4},
};

// The bilevel codings that the writer supports. They are fewer than those it reads:
// WrongInputIsTheCallersFault expects CcittT4 and Lzw to be refused for writing.
constexpr std::array BilevelCompressions{ImageCompression::None, ImageCompression::RunLength, ImageCompression::Ccitt1D,
                                         ImageCompression::CcittT6};

class TiffStrips : public testing::Test {
protected:
    // The page is opened once and a new pipe is made for each run, so a pipe must not depend on
    // what an earlier pipe of the same page has read. An empty range stands for the whole page.
    Bytes ReadInEveryPipe(ImageColorType type, CLineRange lines = {}, bool invert = false) const
    {
        const auto page = CImageFile::Open(m_name, type, invert);
        return RunSourceInEveryPipe([&] { return page->CreateReadPipe(lines); });
    }

    Bytes Read(const CHandMadeTiff& file, ImageColorType type) const
    {
        return ReadTiffLines(m_folder.Write("page.tif", file.ToBytes()), type);
    }

    // Whether a new page of the same layout and coding takes the strips as they are.
    bool IsCopiedByItsStrips(const CHandMadeTiff& file) const
    {
        // The copy gets the layout and encoding of the source, so that a refusal comes from the
        // strips and not from a difference between the two pages.
        const auto source = CImageFile::Open(m_folder.Write("page.tif", file.ToBytes()));
        const auto copy = CImageFile::Create(m_folder.Name("copy.tif"), source->Layout(), source->Encoding());
        return AsTiff(copy).CopyStripsOf(*source);
    }

    // Reads as Gray8 whatever the page holds, also for bilevel pages. The tests therefore rely on
    // the fault of the file being reported, and not on a complaint about the colour type.
    std::string ErrorOf(const CHandMadeTiff& file) const
    {
        return ErrorKeyOf([&] { Read(file, ImageColorType::Gray8); });
    }

    // The depth follows from the colour type, so a test cannot ask for a mismatch between them.
    // The page is destroyed on return, before a test reads the file.
    void Write(const CPageLayout& layout, ImageCompression compression, const Bytes& lines, CPipeShape shape = {}) const
    {
        const auto page = CImageFile::Create(
            m_name, layout, {ImageFileFormat::Tiff, compression, GetColorTypeBitsAndSamples(layout.ColorType)});
        RunSink(page->CreateWritePump(), lines, shape);
    }

    // Bilevel pages are handed over as run-length lines, so the coders are fed with runs and not
    // with packed bits.
    void Write(const CPixels& page, ImageCompression compression) const
    {
        Write({ImageColorType::RLE, page.Width, page.Height}, compression, ToRLE(page));
    }

    // The folder must be declared before the two names, since their initialisers call it and
    // members are initialised in the order of declaration. Both names mean the same file: the path
    // is for libtiff, the other for CImageFile.
    CScratchFolder m_folder;
    std::string m_path = m_folder.Path("page.tif");
    CUnicodeString m_name = m_folder.Name("page.tif");
};

TEST_F(TiffStrips, ReadsEveryBilevelCodingOfLibTiffInBothByteAndFillOrders)
{
    // One pixel leaves seven padding bits, 8 fill a byte exactly, and 333 end five bits into the
    // 42nd byte.
    for (const int width : {1, 8, 333}) {
        const CPixels page = MixedPage(width);
        for (CLibTiffOptions options : BilevelCodings) {
            for (int variant = 0; variant < 4; ++variant) {
                SCOPED_TRACE(testing::Message() << width << " wide, coding " << options.Compression << ", " << variant);
                // The four variants pair each byte order with each fill order. Variants 0 and 3
                // also use strips of 7 rows, which gives 12 full strips and one of 6 rows, while 1
                // and 2 put the page into one strip.
                options.ByteOrder = variant / 2 == 0 ? std::endian::little : std::endian::big;
                options.FillOrder = variant % 2 == 0 ? FILLORDER_MSB2LSB : FILLORDER_LSB2MSB;
                options.RowsPerStrip = variant % 3 == 0 ? 7 : page.Height;
                WriteWithLibTiff(m_path, {StoreBilevel(page)}, options);
                EXPECT_EQ(FromRLE(ReadTiffLines(m_name, ImageColorType::RLE), width), page);
            }
        }
    }
}

TEST_F(TiffStrips, ReadsLineRangesInEveryPipe)
{
    const CStoredPage page = StoreBilevel(MixedPage(160));
    // A row of 160 pixels takes 20 bytes, hence the factor.
    const auto rows = [&](int first, int end) {
        return Bytes(page.Rows.begin() + 20 * first, page.Rows.begin() + 20 * end);
    };
    for (const CLibTiffOptions& options : BilevelCodings) {
        SCOPED_TRACE(options.Compression);
        WriteWithLibTiff(m_path, {page}, options);
        EXPECT_EQ(ReadInEveryPipe(ImageColorType::Bitmap), page.Rows);
        EXPECT_EQ(ReadInEveryPipe(ImageColorType::Bitmap, {38, 10}), rows(38, 48));
        EXPECT_EQ(ReadInEveryPipe(ImageColorType::Bitmap, {89, 1}), rows(89, 90));
        const auto file = CImageFile::Open(m_name);
        // A count of zero means all lines from the first one on, here the 48 lines from 42 to 89.
        EXPECT_EQ(RunSource(file->CreateReadPump({42, 0}, ImageColorType::Bitmap)), rows(42, 90));
        // 42 + 49 is 91, one line more than the page has. The range is refused when the pump is
        // made, before it runs.
        EXPECT_EQ(ErrorKeyOf([&] { file->CreateReadPump({42, 49}, ImageColorType::Bitmap); }), "ERR_ASSERTION");
    }
}

TEST_F(TiffStrips, ReadsGreyAndColourOfLibTiff)
{
    using enum ImageColorType;
    // The width of 301 is odd, so the rows of shallow types end within a byte: at 2 bits a pixel
    // they take 602 bits, or 76 bytes.
    for (const ImageColorType type : {Gray2, Gray4, Gray7, Gray8, Gray16, RGB}) {
        const CStoredPage page = BytePage(301, 30, GetColorTypeBitsAndSamples(type));
        for (const int compression : {COMPRESSION_NONE, COMPRESSION_PACKBITS, COMPRESSION_LZW}) {
            SCOPED_TRACE(testing::Message() << "type " << ToNumber(type) << ", coding " << compression);
            const int photometric = type == RGB ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
            WriteWithLibTiff(m_path, {page}, {.Compression = compression, .Photometric = photometric});
            EXPECT_EQ(ReadInEveryPipe(type), page.Rows);
            // The same page again as one strip with both orders reversed. Samples of 16 bits now
            // stand in the file with their high byte first, yet must come back as the same rows.
            WriteWithLibTiff(m_path, {page}, {compression, photometric, 30, FILLORDER_LSB2MSB, 0, std::endian::big});
            EXPECT_EQ(ReadInEveryPipe(type), page.Rows);
        }
    }
}

TEST_F(TiffStrips, ReadsStripsThatAreLargerThanItsBlocks)
{
    // A row takes 500 bytes, so the single strip holds 150000 bytes before coding, and even noise
    // leaves it large after coding.
    const CStoredPage page = StoreBilevel(RandomBilevelPage(4000, 300, 0.5, 1));
    for (const int compression : {COMPRESSION_NONE, COMPRESSION_PACKBITS, COMPRESSION_LZW, COMPRESSION_CCITTFAX4}) {
        WriteWithLibTiff(m_path, {page}, {.Compression = compression, .RowsPerStrip = page.Height});
        // The rows are compared within EXPECT_TRUE, so that a failure does not print them all.
        EXPECT_TRUE(ReadTiffLines(m_name, ImageColorType::Bitmap) == page.Rows) << compression;
    }
}

TEST_F(TiffStrips, ReadsStripsInAnyOrderOfTheFile)
{
    // The strip bytes start at 4096, so the offsets lead to {1, 2} at 4101, {3, 4} at 4099 and {5,
    // 6} at 4096. The zero at 4098 belongs to no strip and must not turn up. The empty field
    // leaves the byte counts out of the file, so the reader has only the offsets to go by.
    const CHandMadeTiff file = CHandMadeTiff(2, 3, COMPRESSION_NONE, {5, 6, 0, 3, 4, 1, 2})
                                   .With({{TIFFTAG_BITSPERSAMPLE, Shorts({8})},
                                          {TIFFTAG_ROWSPERSTRIP, Shorts({1})},
                                          {TIFFTAG_STRIPOFFSETS, Shorts({4101, 4099, 4096})},
                                          {TIFFTAG_STRIPBYTECOUNTS, {}}});
    EXPECT_THAT(Read(file, ImageColorType::Gray8), ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(TiffStrips, LuminanceIsInvertedAndTheCallerMayInvertAgain)
{
    // With 64 pixels there are no padding bits, so the complement of the rows is exactly the
    // inverted page.
    const CStoredPage page = StoreBilevel(MixedPage(64));
    for (const int compression : {COMPRESSION_NONE, COMPRESSION_CCITTFAX4}) {
        WriteWithLibTiff(m_path, {page}, {.Compression = compression, .Photometric = PHOTOMETRIC_MINISBLACK});
        EXPECT_EQ(ReadInEveryPipe(ImageColorType::Bitmap), Complement(page.Rows));
        // The caller's inversion cancels that of the photometric value, which gives the stored
        // rows again.
        EXPECT_EQ(ReadInEveryPipe(ImageColorType::Bitmap, {}, true), page.Rows);
    }

    // One sample of YCbCr is luminance alone and reads as grey. As larger values are darker in our
    // rows, 0 becomes 255 and 200 becomes 55.
    const CHandMadeTiff luminance =
        CHandMadeTiff(2, 1, COMPRESSION_NONE, {0, 200})
            .With({{TIFFTAG_BITSPERSAMPLE, Shorts({8})}, {TIFFTAG_PHOTOMETRIC, Shorts({PHOTOMETRIC_YCBCR})}});
    EXPECT_THAT(Read(luminance, ImageColorType::Gray8), ElementsAre(255, 55));
}

TEST_F(TiffStrips, PaletteGivesTheHighBytesOfItsColours)
{
    for (const uint32_t bits : {4, 8}) {
        std::vector<uint32_t> map;
        // A TIFF colour map holds all reds, then all greens, then all blues. Entry i has the high
        // bytes 10 + i, 100 + i and 200 + i, wrapped at 256 so that they fit. The low byte 0xEE
        // must have no effect.
        for (const uint32_t channel : {10, 100, 200}) {
            for (uint32_t index = 0; index < 1u << bits; ++index)
                map.push_back((channel + index) % 256 << 8 | 0xEE);
        }
        // Both depths store the indexes 1, 15 and 2: at 4 bits 0x1F holds the first two, and 0x20
        // holds the third and a padding nibble. Index 15 must give 25, 115, 215.
        const CHandMadeTiff file =
            CHandMadeTiff(3, 1, COMPRESSION_NONE, bits == 4 ? Bytes{0x1F, 0x20} : Bytes{1, 15, 2})
                .With({{TIFFTAG_BITSPERSAMPLE, Shorts({bits})},
                       {TIFFTAG_PHOTOMETRIC, Shorts({PHOTOMETRIC_PALETTE})},
                       {TIFFTAG_COLORMAP, Shorts(map)}});
        EXPECT_THAT(Read(file, ImageColorType::RGB), ElementsAre(11, 101, 201, 25, 115, 215, 12, 102, 202));
    }
}

// Writers make palettes of 1 and 2 bits as well, for a page of few colours.
TEST_F(TiffStrips, ReadsPalettesOfEveryDepthAsLibTiffColoursThem)
{
    for (const int bits : {1, 2, 4, 8}) {
        const CStoredPage page = BytePage(157, 31, {bits, 1});
        // The shift applies to the whole product: with 3 channels of 2 bytes, 1 bit gives 6 << 1 =
        // 12 bytes, which is two 16-bit entries for each channel.
        const Bytes shades = RandomBytes(2 * ColorPixelBytes << bits, bits);
        std::vector<uint16_t> map;
        for (size_t i = 0; i < shades.size(); i += 2)
            map.push_back(uint16_t(shades[i] << 8 | shades[i + 1]));
        for (const int compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, coding " << compression);
            WriteWithLibTiff(m_path, {page},
                             {.Compression = compression, .Photometric = PHOTOMETRIC_PALETTE, .ColorMap = map});
            // The expected colours come from libtiff's own conversion, so this also checks how
            // 16-bit entries are reduced to 8 bits.
            EXPECT_EQ(ReadInEveryPipe(ImageColorType::RGB), ReadRGBWithLibTiff(m_path));
        }
    }
}

TEST_F(TiffStrips, PagesWithoutADecoderAreUnsupported)
{
    // Eight bytes are more than any of these single pixels needs, so the refusal cannot come from
    // a short strip.
    const CHandMadeTiff plain(1, 1, COMPRESSION_NONE, Bytes(8));
    EXPECT_EQ(ErrorOf(plain.With({{TIFFTAG_BITSPERSAMPLE, Shorts({12})}})), UnsupportedTiff);
    // T.6 codes only bilevel pixels, so it has no meaning for samples of 8 bits.
    EXPECT_EQ(ErrorOf(plain.With({{TIFFTAG_BITSPERSAMPLE, Shorts({8})}, {TIFFTAG_COMPRESSION, Shorts({4})}})),
              UnsupportedTiff);
    // Colour in YCbCr is refused, whereas a single sample of it is read as grey by the luminance
    // test above.
    EXPECT_EQ(ErrorOf(plain.With({{TIFFTAG_BITSPERSAMPLE, Shorts({8, 8, 8})},
                                  {TIFFTAG_SAMPLESPERPIXEL, Shorts({3})},
                                  {TIFFTAG_PHOTOMETRIC, Shorts({PHOTOMETRIC_YCBCR})}})),
              UnsupportedTiff);
}

TEST_F(TiffStrips, StripThatIsCutShortByTheFileOrByItsCountIsInvalid)
{
    const CPixels page = MixedPage(100);
    for (CLibTiffOptions options : BilevelCodings) {
        SCOPED_TRACE(options.Compression);
        // One strip for the whole page, since only the first raw strip is carried over into the
        // hand-made file.
        options.RowsPerStrip = page.Height;
        WriteWithLibTiff(m_path, {StoreBilevel(page)}, options);
        CHandMadeTiff file(page.Width, page.Height, options.Compression, ReadRawStrips(m_path).front());
        file.Tags[TIFFTAG_GROUP3OPTIONS] = Longs({uint32_t(options.T4Options)});
        // The unchanged strip must read well first, otherwise the errors below could come from the
        // wrapping and not from the cut.
        EXPECT_EQ(Read(file, ImageColorType::RLE), ToRLE(page));

        // The cut must reach beyond the codes that only end a strip.
        const bool hasEndCode = options.Compression == COMPRESSION_CCITTFAX4 || options.Compression == COMPRESSION_LZW;
        // The end of a T.6 strip is two codes of 12 bits and at most 7 bits of padding, so 31 bits
        // at most. Four bytes are 32 bits and thus always take part of the last row. The end code
        // of LZW is shorter still.
        const uint32_t shortSize = file.Strip.size() - (hasEndCode ? 4 : 1);
        // Here the missing bytes are still in the file behind the count, and the reader must not
        // use them.
        EXPECT_EQ(ErrorOf(file.With({{TIFFTAG_STRIPBYTECOUNTS, Longs({shortSize})}})), InvalidTiff);
        // The tag keeps the full count, because the constructor set it and a resize does not touch
        // it. Now the count promises bytes that the file does not have.
        file.Strip.resize(shortSize);
        EXPECT_EQ(ErrorOf(file), InvalidTiff);
    }
}

TEST_F(TiffStrips, LastPlainStripHoldsItsRowsUnlessItsCountIsLeftOut)
{
    using enum ImageColorType;
    for (const ImageColorType type : {Bitmap, Gray4, Gray8, Gray16, RGB}) {
        SCOPED_TRACE(ToNumber(type));
        const CPixelDepth depth = GetColorTypeBitsAndSamples(type);
        const CStoredPage page = BytePage(5, 3, depth);
        // For Gray4 a row of 5 pixels takes 3 bytes, so the page has 9.
        const uint32_t rowsSize = page.Rows.size();
        const uint32_t lineSize = PackedRowBytes(page.Width, depth.BitsPerPixel());

        // In most files the directory follows, which is no part of the page.
        Bytes strip = page.Rows;
        strip.insert(strip.end(), 16, 0xEE);
        const CHandMadeTiff file =
            CHandMadeTiff(page.Width, page.Height, COMPRESSION_NONE, strip)
                .With(
                    {{TIFFTAG_BITSPERSAMPLE, Shorts(std::vector<uint32_t>(depth.SamplesPerPixel, depth.BitsPerSample))},
                     {TIFFTAG_SAMPLESPERPIXEL, Shorts({uint32_t(depth.SamplesPerPixel)})},
                     {TIFFTAG_PHOTOMETRIC,
                      Shorts({uint32_t(type == RGB ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE)})}});
        // For Gray4 these counts are 9, 25 and 0: exact, with foreign bytes included, and not
        // given. In all three cases the size of the rows decides how much is read.
        for (const uint32_t count : {rowsSize, rowsSize + 16, 0u}) {
            const CHandMadeTiff counted = file.With({{TIFFTAG_STRIPBYTECOUNTS, Longs({count})}});
            EXPECT_EQ(Read(counted, type), page.Rows) << count;

            // Only a strip of just its rows is copied as it stands: rows that run on to the end of the file are not
            // known by their count, and the bytes behind them are no part of the page. Otherwise a copy takes pixels.
            EXPECT_EQ(IsCopiedByItsStrips(counted), count == rowsSize) << count;
        }
        // A count that is given but too small is an error and not a reason to read on. The two
        // counts are the same for Bitmap, where a row is one byte.
        for (const uint32_t count : {rowsSize - lineSize, rowsSize - 1})
            EXPECT_EQ(ErrorOf(file.With({{TIFFTAG_STRIPBYTECOUNTS, Longs({count})}})), InvalidTiff) << count;

        // Without a count the end of the file is the limit, and it comes one byte before the end
        // of the rows.
        CHandMadeTiff cut = file.With({{TIFFTAG_STRIPBYTECOUNTS, Longs({0})}});
        cut.Strip.resize(rowsSize - 1);
        EXPECT_EQ(ErrorOf(cut), InvalidTiff);
    }
}

TEST_F(TiffStrips, StripsThatShareBytesAreUnsupported)
{
    // Four rows of four bytes, a strip each, which PackBits codes as five bytes: a literal.
    const Bytes rows = RandomBytes(16, 3);
    Bytes packed;
    for (int row = 0; row < 4; ++row) {
        // A PackBits header of 3 announces 3 + 1 = 4 literal bytes.
        packed.push_back(3);
        packed.insert(packed.end(), rows.begin() + 4 * row, rows.begin() + 4 * row + 4);
    }
    const auto page = [&](int compression, std::vector<uint32_t> offsets, std::vector<uint32_t> counts) {
        // The cases give offsets within the strip data, which ToBytes places at 4096.
        for (uint32_t& offset : offsets)
            offset += 4096;
        return CHandMadeTiff(4, 4, compression, compression == COMPRESSION_NONE ? rows : packed)
            .With({{TIFFTAG_BITSPERSAMPLE, Shorts({8})},
                   {TIFFTAG_ROWSPERSTRIP, Shorts({1})},
                   {TIFFTAG_STRIPOFFSETS, Longs(offsets)},
                   {TIFFTAG_STRIPBYTECOUNTS, Longs(counts)}});
    };
    // Element i of the order names the stored row that is expected as row i of the page.
    const auto rowsInOrder = [&](std::vector<int> order) {
        Bytes ordered(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            std::copy_n(rows.begin() + 4 * order[i], 4, ordered.begin() + 4 * i);
        return ordered;
    };

    // A plain strip reaches as far as its rows need, so a count of 16 that covers the other strips
    // does no harm. A packed strip reaches as far as its count: 6 bytes from 5 on take in byte 10,
    // where the next strip starts, and the page is refused. Without counts, strips in reverse
    // order are still read, but two with the same offset are refused. The plain strip at 7 begins
    // within the strip from 4 to 7.
    const struct {
        const char* What;
        CHandMadeTiff File;
        Bytes Rows;    // none when the page is unsupported
        bool IsCopied; // by its strips, when a document saves it
    } cases[] = {
        {"plain, apart", page(COMPRESSION_NONE, {0, 4, 8, 12}, {4, 4, 4, 4}), rows, true},
        {"plain, last first with padding", page(COMPRESSION_NONE, {4, 8, 12, 0}, {4, 4, 4, 16}),
         rowsInOrder({1, 2, 3, 0}), false},
        {"plain, at one line", page(COMPRESSION_NONE, {0, 0, 0, 0}, {4, 4, 4, 4}), {}, false},
        {"plain, by a byte", page(COMPRESSION_NONE, {0, 4, 7, 12}, {4, 4, 4, 4}), {}, false},
        {"packed, apart", page(COMPRESSION_PACKBITS, {0, 5, 10, 15}, {5, 5, 5, 5}), rows, true},
        {"packed, without counts", page(COMPRESSION_PACKBITS, {15, 10, 5, 0}, {}), rowsInOrder({3, 2, 1, 0}), false},
        {"packed, by a count", page(COMPRESSION_PACKBITS, {0, 5, 10, 15}, {5, 6, 5, 5}), {}, false},
        {"packed, at one line without counts", page(COMPRESSION_PACKBITS, {0, 5, 5, 15}, {}), {}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        if (test.Rows.empty())
            EXPECT_EQ(ErrorOf(test.File), UnsupportedTiff);
        else
            EXPECT_EQ(Read(test.File, ImageColorType::Gray8), test.Rows);

        // Nor are shared bytes copied for each strip: such a page is coded anew, which its reading refuses.
        EXPECT_EQ(IsCopiedByItsStrips(test.File), test.IsCopied);
    }
}

// The page once more behind itself: its directory again, with the same strip, or with a copy of it.
Bytes WithSecondPage(const CHandMadeTiff& page, bool sharesStrip)
{
    // ToBytes puts the first directory at 8. The second one goes into the gap between the values
    // from 512 on and the strip at 4096, so the values of the page must end before 2048.
    constexpr size_t Directory = 8;
    constexpr size_t SecondDirectory = 2048;
    constexpr size_t EntryBytes = 12;
    Bytes file = page.ToBytes();
    // A directory is a count of 2 bytes and then entries of 12 bytes. The link to the next
    // directory follows and is left out of this size, so the copy ends in the zeros already there
    // and is the last page.
    const size_t bytes = sizeof(uint16_t) + EntryBytes * LoadInteger<uint16_t>(file, Directory);
    std::copy_n(file.begin() + Directory, bytes, file.begin() + SecondDirectory);
    // Writes the link behind the entries of the first directory, which makes the copy the second
    // page.
    StoreInteger<uint32_t>(file, Directory + bytes, SecondDirectory);
    if (!sharesStrip) {
        for (size_t entry = SecondDirectory + sizeof(uint16_t); entry < SecondDirectory + bytes; entry += EntryBytes) {
            // The value stands 8 bytes into the entry, after tag, type and count. The file size is
            // the offset of the copied strip only as long as nothing has been appended, so this
            // must come before the insert.
            if (LoadInteger<uint16_t>(file, entry) == TIFFTAG_STRIPOFFSETS)
                StoreInteger<uint32_t>(file, entry + 8, file.size());
        }
        file.insert(file.end(), page.Strip.begin(), page.Strip.end());
    }
    return file;
}

TEST_F(TiffStrips, APageWhoseStripsShareTheBytesOfAnEarlierPageIsUnsupported)
{
    const Bytes rows = RandomBytes(16, 4);
    const auto page = CHandMadeTiff(4, 4, COMPRESSION_NONE, rows).With({{TIFFTAG_BITSPERSAMPLE, Shorts({8})}});
    for (const bool sharesStrip : {false, true}) {
        SCOPED_TRACE(sharesStrip);
        const auto first = CImageFile::Open(m_folder.Write("pages.tif", WithSecondPage(page, sharesStrip)));
        // The first page reads well in both files. The sharing only shows when the next page is
        // opened, so the check has to know the bytes of the pages before it.
        EXPECT_EQ(RunSource(first->CreateReadPipe()), rows);
        if (sharesStrip) {
            EXPECT_EQ(ErrorKeyOf([&] { first->OpenNextPage(); }), UnsupportedTiff);
        } else {
            const auto second = first->OpenNextPage();
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(RunSource(second->CreateReadPipe()), rows);
        }
    }
}

TEST_F(TiffStrips, UnusualCodesGiveTheirPixelsAndMalformedOnesAnError)
{
    struct CCase {
        const char* What;
        int Compression;
        // Spaces only separate the codes for the reader; FromDigits skips them. Groups of zeros
        // fill up bytes or stand before an end-of-line code.
        const char* Digits;
        Bytes Rows; // two of 8 pixels; none when the file is invalid
    };
    // In "empty black run", white 2, black 0, white 2 and black 4 make 0x0F, and three zeros fill
    // the third byte before white 8 gives the empty row. In "string beyond the strip", code 258
    // right after a 1 stands for {1, 1}, which makes three bytes where two fit, while 259 in
    // "unknown string" is not defined yet. In "black, then passed", the pass code skips the black
    // run of the row above, so the second row stays white.
    const CCase cases[] = {
        {"no-operation", COMPRESSION_PACKBITS, "10000000 00000000 00000001 00000000 00000010", {1, 2}},
        {"repeat across rows", COMPRESSION_PACKBITS, "11111111 00000001", {}},
        {"no clear code", COMPRESSION_LZW, "000000001 000000010 100000001", {1, 2}},
        {"two streams", COMPRESSION_LZW, "000000001 100000001 000000 000000010 100000001", {1, 2}},
        {"unknown string", COMPRESSION_LZW, "000000001 100000011 100000001", {}},
        {"string beyond the strip", COMPRESSION_LZW, "000000001 100000010 100000001", {}},
        {"no end code", COMPRESSION_LZW, "000000001 000000010", {1, 2}},
        {"more before the end code", COMPRESSION_LZW, "000000001 000000010 000000011 100000001", {}},
        {"empty black run", COMPRESSION_CCITTRLE, "0111 0000110111 0111 011 000 10011", {0x0F, 0}},
        {"empty white run", COMPRESSION_CCITTRLE, "00110101 11 00110101 11 1011 10011", {0xF0, 0}},
        {"run beyond the line", COMPRESSION_CCITTRLE, "10100 000 10011", {}},
        {"end of line", COMPRESSION_CCITTRLE, "000000000001 0000 10011", {}},
        {"no first end of line", COMPRESSION_CCITTFAX3, "1011 011 00000 000000000001 10011", {0x0F, 0}},
        {"no later end of line", COMPRESSION_CCITTFAX3, "000000000001 10011 10011", {}},
        {"endless fill", COMPRESSION_CCITTFAX3, "000000000001 10011 0000000000000000000", {}},
        {"black, then passed", COMPRESSION_CCITTFAX4, "001 00110101 000101 0001", {0xFF, 0}},
        {"change before the line", COMPRESSION_CCITTFAX4, "001 00110101 000101 010 1 1", {}},
        {"change behind the line", COMPRESSION_CCITTFAX4, "011 1", {}},
        {"change that goes back", COMPRESSION_CCITTFAX4, "010 0000010 1 1 1 1 1", {}},
        {"extension", COMPRESSION_CCITTFAX4, "1 0000001 111", {}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.What);
        const CHandMadeTiff file(8, 2, test.Compression, FromDigits(test.Digits));
        if (test.Rows.empty())
            EXPECT_EQ(ErrorOf(file), InvalidTiff);
        else
            EXPECT_EQ(Read(file, ImageColorType::RLE), ToRLE(FromBitmapRows(test.Rows, 8)));
    }
}

TEST_F(TiffStrips, DamagedStripGivesValidLinesOrAnError)
{
    const CPixels page = RandomBilevelPage(37, 6, 0.3, 1);
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(1);
    for (const CLibTiffOptions& options : BilevelCodings) {
        WriteWithLibTiff(m_path, {StoreBilevel(page)}, options);
        CHandMadeTiff sound(page.Width, page.Height, options.Compression, ReadRawStrips(m_path).front());
        sound.Tags[TIFFTAG_GROUP3OPTIONS] = Longs({uint32_t(options.T4Options)});
        for (int round = 0; round < 30; ++round) {
            CHandMadeTiff file = sound;
            // Flips one bit of one byte in a fresh copy, so that damage does not add up over the
            // rounds.
            file.Strip[random() % file.Strip.size()] ^= 1 << random() % 8;
            // Both outcomes are right: a flipped bit in a plain strip is just another pixel, while
            // in a coded one it may break a code. FromRLE runs inside the guarded call, so an
            // error from it counts as well.
            EXPECT_THAT(ErrorKeyOf([&] { FromRLE(Read(file, ImageColorType::RLE), page.Width); }),
                        testing::AnyOf("", InvalidTiff));
        }
    }
}

TEST_F(TiffStrips, LibTiffReadsOurBilevelPages)
{
    // Every second pixel is black, so a line of the greatest width has as many runs as it can
    // hold, which is the worst case for the coders' buffers.
    CPixels checkerboard(MaxImageSize, 6);
    for (size_t i = 0; i < checkerboard.Samples.size(); i += 2)
        checkerboard.Samples[i] = CPixels::Black;

    for (const CPixels& page : {MixedPage(1), MixedPage(2481), checkerboard}) {
        for (const ImageCompression compression : BilevelCompressions) {
            SCOPED_TRACE(testing::Message() << page.Width << " wide, coding " << ToNumber(compression));
            Write(page, compression);
            EXPECT_TRUE(ReadWithLibTiff(m_path) == std::vector{StoreBilevel(page)});
            EXPECT_TRUE(ReadTiffLines(m_name, ImageColorType::RLE) == ToRLE(page));
        }
    }
}

TEST_F(TiffStrips, EveryFaxCodeIsThatOfLibTiff)
{
    // The page goes both ways, from our writer to libtiff and from libtiff to our reader, so an
    // error made alike in our coder and decoder cannot hide.
    const CPixels page = EveryRunPage();
    const std::vector stored{StoreBilevel(page)};
    for (const ImageCompression compression : {ImageCompression::Ccitt1D, ImageCompression::CcittT6}) {
        Write(page, compression);
        EXPECT_TRUE(ReadWithLibTiff(m_path) == stored);
        // The number of the enumerator serves as the compression value of the tag, so the two must
        // stay equal.
        WriteWithLibTiff(m_path, stored, {.Compression = ToNumber(compression)});
        EXPECT_TRUE(ReadTiffLines(m_name, ImageColorType::Bitmap) == stored.front().Rows);
    }
}

TEST_F(TiffStrips, LibTiffReadsOurGreyAndColourPages)
{
    using enum ImageColorType;
    for (const ImageColorType type : {Gray2, Gray5, Gray8, RGB}) {
        const CStoredPage page = BytePage(2481, 31, GetColorTypeBitsAndSamples(type));
        for (const ImageCompression compression : {ImageCompression::None, ImageCompression::RunLength}) {
            // Our writer refuses run-length coding of colour, as WrongInputIsTheCallersFault
            // expects.
            if (type == RGB && compression == ImageCompression::RunLength)
                continue;
            Write({type, page.Width, page.Height}, compression, page.Rows);
            EXPECT_TRUE(ReadWithLibTiff(m_path) == std::vector{page}) << ToNumber(type);
        }
    }
}

TEST_F(TiffStrips, FileIsTheSameFromEveryPipeAndForAnUnknownHeight)
{
    // Two strips: the last one is short at the first width and full at the second.
    for (const int width : {2480, 2920}) {
        // At 2920 pixels a row takes 365 bytes, and the 90 rows make two strips of 45.
        const CPixels page = MixedPage(width);
        for (const ImageCompression compression : BilevelCompressions) {
            Write(page, compression);
            const Bytes expected = m_folder.Read("page.tif");
            for (const CPipeShape shape : {CPipeShape{}, CPipeShape{.Capacity = 1}, CPipeShape{.PieceBytes = 77}}) {
                // With an unknown height the page learns its number of lines only from the input,
                // yet the file must match byte for byte the one written with the height given.
                // Small capacities and odd pieces of 77 bytes split lines at places that must
                // leave no trace.
                Write({ImageColorType::RLE, width, UnknownHeight}, compression, ToRLE(page), shape);
                EXPECT_TRUE(m_folder.Read("page.tif") == expected) << width << ", " << ToNumber(compression);
            }
        }
    }
}

TEST_F(TiffStrips, WrittenStripsHaveTheirExactForm)
{
    // A strip takes 7 rows of 2480 bytes, so 100 rows make 14 full strips and one of 2 rows.
    Write({ImageColorType::Gray8, 2480, 100}, ImageCompression::None, Bytes(248000));
    std::vector<Bytes> strips(14, Bytes(7 * 2480));
    strips.emplace_back(2 * 2480);
    EXPECT_TRUE(ReadRawStrips(m_path) == strips);

    Write({ImageColorType::Gray8, 300, 1}, ImageCompression::RunLength, Bytes(300, 9));
    // A header h repeats the next byte 257 - h times: 256 - 126 gives 127 and 256 - 45 gives 46,
    // so 127 + 127 + 46 = 300. The writer's longest repeat is thus 127.
    EXPECT_THAT(ReadRawStrips(m_path), ElementsAre(Bytes{256 - 126, 9, 256 - 126, 9, 256 - 45, 9}));

    Write(CPixels(5000, 1), ImageCompression::Ccitt1D);
    // White 5000 is coded as 2560 + 2432 + 8.
    EXPECT_THAT(ReadRawStrips(m_path), ElementsAre(FromDigits("000000011111 000000011101 10011")));

    Write(CPixels(10, 8), ImageCompression::CcittT6);
    // Each of the 8 white rows equals the white line assumed above the page and takes a single 1
    // bit. The two end-of-line codes follow, and then one more zero byte, although the 32 bits
    // before it already end on a byte.
    EXPECT_THAT(ReadRawStrips(m_path), ElementsAre(FromDigits("11111111 000000000001 000000000001 00000000")));
}

TEST_F(TiffStrips, WrongInputIsTheCallersFault)
{
    using enum ImageColorType;
    const auto errorOf = [&](ImageColorType type, ImageCompression compression, const Bytes& lines) {
        // Two lines of 8 pixels take 2 bytes as Bitmap, 16 as Gray8, 32 as Gray16 and 48 as RGB.
        // Where the input below has the right size, the refusal must come from the pair of type
        // and compression.
        return ErrorKeyOf([&] { Write({type, 8, 2}, compression, lines); });
    };
    for (const ImageCompression compression : BilevelCompressions) {
        // One byte is a line too few, three are a line too many; both must fail.
        EXPECT_EQ(errorOf(Bitmap, compression, Bytes(1)), "ERR_ASSERTION");
        EXPECT_EQ(errorOf(Bitmap, compression, Bytes(3)), "ERR_ASSERTION");
    }
    EXPECT_EQ(errorOf(Gray8, ImageCompression::None, Bytes(17)), "ERR_ASSERTION");
    EXPECT_EQ(errorOf(Bitmap, ImageCompression::CcittT4, Bytes(2)), "ERR_ASSERTION");
    EXPECT_EQ(errorOf(Bitmap, ImageCompression::Lzw, Bytes(2)), "ERR_ASSERTION");
    EXPECT_EQ(errorOf(Bitmap, ImageCompression::Jpeg, Bytes(2)), "ERR_ASSERTION");
    EXPECT_EQ(errorOf(Gray8, ImageCompression::CcittT6, Bytes(16)), "ERR_ASSERTION");
    EXPECT_EQ(errorOf(Gray16, ImageCompression::None, Bytes(32)), "ERR_ASSERTION");
    EXPECT_EQ(errorOf(RGB, ImageCompression::RunLength, Bytes(48)), "ERR_ASSERTION");

    // Two lines of 8 pixels: a sound first one, then one that is not, which the T.6 coder must never see.
    const auto linesWith = [](const std::vector<CRun>& second) {
        // A run is its first pixel and the one behind its last, and a terminator ends each line.
        // The first line is black at 1 and 2 and from 5 to 7.
        std::vector<CRun> runs{MakeRun(1, 3), MakeRun(5, 8), RLETerminator};
        runs.insert(runs.end(), second.begin(), second.end());
        runs.push_back(RLETerminator);
        const auto* const bytes = reinterpret_cast<const uint8_t*>(runs.data());
        return Bytes(bytes, bytes + runs.size() * RunBytes);
    };
    // A run over the full width is sound, which shows that the errors below come from the runs and
    // not from how the lines are built.
    EXPECT_EQ(errorOf(RLE, ImageCompression::CcittT6, linesWith({MakeRun(0, 8)})), "");
    // Runs must be in order, not empty, apart from each other and within the 8 pixels. In turn
    // these touch, are empty, go backwards, end at 9, come in the wrong order, lie far outside,
    // and repeat more often than a line of this width can have runs.
    const std::vector<std::vector<CRun>> unsound{
        {MakeRun(1, 3), MakeRun(3, 5)},
        {MakeRun(2, 2)},
        {MakeRun(4, 2)},
        {MakeRun(6, 9)},
        {MakeRun(5, 7), MakeRun(1, 3)},
        {MakeRun(0x8000, 0x8001)},
        std::vector(20, MakeRun(1, 2)),
    };
    for (const std::vector<CRun>& second : unsound)
        EXPECT_EQ(errorOf(RLE, ImageCompression::CcittT6, linesWith(second)), "ERR_ASSERTION");
}

} // namespace
