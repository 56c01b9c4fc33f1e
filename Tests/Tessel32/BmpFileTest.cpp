/*
 * Checks the reading of BMP pictures from files, from packed blocks in global memory and from
 * bitmap handles, and the writing of BMP files. CTestBitmap joins a header, a table and rows into
 * the bytes of a file or a packed block, and most cases start from a picture of two by two pixels
 * that is then altered. The fixture's helpers run the readers and writers in pipes and return
 * plain bytes, with picture lines from the top down, or let the error through for ErrorKeyOf. Grey
 * results are darkness, so 255 is black.
 */
#include "Bitmaps.h"
#include "ByteOrder.h"
#include "GlobalMemory.h"
#include "PumpRuns.h"
#include "ReadBmp.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using enum ImageColorType;

constexpr auto Invalid = "ERR_TSL32_INVALID_IMAGE_FILE";
constexpr auto Unsupported = "ERR_TSL32_UNSUPPORTED_IMAGE_FILE";

// The parts are kept as given, and nothing checks that they agree, so a test can make a header
// that contradicts its table or rows.
struct CTestBitmap {
    BITMAPINFOHEADER Info;
    std::vector<uint32_t> Table; // the masks or the palette
    Bytes Rows;

    Bytes Packed() const
    {
        const auto* info = reinterpret_cast<const uint8_t*>(&Info);
        const auto* table = reinterpret_cast<const uint8_t*>(Table.data());
        Bytes bytes(info, info + sizeof(Info));
        // Room for a header longer than 40 bytes is filled with zeros, 84 of them for a size of
        // 124. A smaller size, such as 12, still leaves the 40 bytes in place.
        bytes.resize(std::max<size_t>(Info.biSize, sizeof(Info)));
        bytes.insert(bytes.end(), table, table + Table.size() * sizeof(uint32_t));
        bytes.insert(bytes.end(), Rows.begin(), Rows.end());
        return bytes;
    }

    Bytes File() const
    {
        Bytes bytes = Packed();
        // The file header has 14 bytes, with the file's size at offset 2 and the start of the
        // pixels at 10. It goes in before the sizes are taken so that both count it: 24-bit pixels
        // without a table give 14 + 40 + 16 = 70 bytes and a start of 54.
        bytes.insert(bytes.begin(), {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        StoreInteger<uint32_t>(bytes, 2, bytes.size());
        StoreInteger<uint32_t>(bytes, 10, bytes.size() - Rows.size());
        return bytes;
    }
};

// Up to 8 bits the table is a palette and its length goes into the header; above that a table
// means masks. Rows are given as stored: bottom row first, since the height is positive, and
// padded to four bytes.
CTestBitmap TwoByTwo(uint16_t bits, std::vector<uint32_t> table, Bytes rows)
{
    CTestBitmap bitmap{{.biWidth = 2, .biHeight = 2, .biBitCount = bits}, std::move(table), std::move(rows)};
    if (bits <= 8)
        bitmap.Info.biClrUsed = bitmap.Table.size();
    else if (!bitmap.Table.empty())
        bitmap.Info.biCompression = BI_BITFIELDS;
    return bitmap;
}

class BmpFile : public testing::Test {
protected:
    // The page is opened once and asked for a new pipe for each run, so reading must not use it
    // up. The default range stands for the whole page, and a range is a first line and a count.
    Bytes ReadFile(const Bytes& bytes, ImageColorType type, CLineRange lines = {}, bool invert = false) const
    {
        const auto page = CImageFile::Open(folder.Write("read.bmp", bytes), type, invert);
        return RunSourceInEveryPipe([&] { return page->CreateReadPipe(lines); });
    }

    // The handle stays the caller's to free, and several pumps may read it in turn.
    static Bytes ReadHandle(HANDLE handle, ImageColorType type)
    {
        return RunSourceInEveryPipe([&] { return std::make_unique<CReadBmp>(type, handle, DefaultResolution); });
    }

    static Bytes ReadPacked(const Bytes& bytes, ImageColorType type)
    {
        // Freeing is itself a check: a reader that leaves the block locked fails the test here.
        const auto free = [](HGLOBAL block) { EXPECT_TRUE(GlobalFree(block)) << "still locked"; };
        const std::unique_ptr<void, decltype(free)> block(GlobalAlloc(bytes.size()));
        // The lock is a temporary that ends with this statement, so the block is unlocked before
        // the reader gets it.
        std::ranges::copy(bytes, CGlobalLock(block.get()).Bytes().begin());
        return ReadHandle(block.get(), type);
    }

    // Each call replaces the same file and returns its bytes, so results of two calls can be
    // compared. The file is read while the page object still exists and has to be complete by
    // then.
    Bytes Write(const Bytes& lines, const CPageLayout& layout, CPixelDepth depth, CPipeShape shape = {}) const
    {
        const CPageEncoding encoding{ImageFileFormat::Bmp, ImageCompression::Default, depth};
        const auto page = CImageFile::Create(folder.Name("written.bmp"), layout, encoding);
        RunSink(page->CreateWritePump(), lines, shape);
        return folder.Read("written.bmp");
    }

    CScratchFolder folder;
};

} // namespace

TEST_F(BmpFile, EveryDepthReadsAlikeFromAFileAndFromMemoryInEitherRowOrder)
{
    // The top row is red and green, the bottom row blue and black.
    const Bytes top{248, 0, 0, 0, 248, 0};
    const Bytes picture{248, 0, 0, 0, 248, 0, 0, 0, 248, 0, 0, 0};
    // The value 248 is 31 * 8, which a field of five bits can give exactly, so all depths can
    // share one picture. The palette lacks a fourth colour: the indexes 15 and 200 in the rows lie
    // beyond it and must read as black.
    const std::vector<uint32_t> shortPalette{0xF80000, 0x00F800, 0x0000F8};
    // A header of 124 bytes moves the palette, which must be looked for after the stated size and
    // not after the usual 40 bytes.
    CTestBitmap longHeader = TwoByTwo(8, shortPalette, {2, 200, 9, 9, 0, 1, 9, 9});
    longHeader.Info.biSize = 124;

    // Bytes of 9 are padding or the unused fourth byte of a pixel and must not show. In the 4-bit
    // rows 0x2F is blue, then black. With 565 masks green is 0x07C0, a field of 62, and 62 * 4 =
    // 248.
    for (CTestBitmap bitmap : {
             TwoByTwo(4, shortPalette, {0x2F, 9, 9, 9, 0x01, 9, 9, 9}),
             TwoByTwo(8, shortPalette, {2, 200, 9, 9, 0, 1, 9, 9}),
             longHeader,
             TwoByTwo(16, {}, {0x1F, 0, 0, 0, 0, 0x7C, 0xE0, 0x03}),
             TwoByTwo(16, {0xF800, 0x07E0, 0x001F}, {0x1F, 0, 0, 0, 0, 0xF8, 0xC0, 0x07}),
             TwoByTwo(24, {}, {248, 0, 0, 0, 0, 0, 9, 9, 0, 0, 248, 0, 248, 0, 9, 9}),
             TwoByTwo(32, {0xFF, 0xFF00, 0xFF0000}, {0, 0, 248, 9, 0, 0, 0, 9, 248, 0, 0, 9, 0, 248, 0, 9}),
         }) {
        // A negative height means that the top row is stored first.
        for (const int height : {2, -2}) {
            SCOPED_TRACE(testing::Message() << bitmap.Info.biBitCount << " bits, height " << height);
            bitmap.Info.biHeight = height;
            EXPECT_EQ(ReadFile(bitmap.File(), ImageColorType::RGB), picture);
            // Ranges count from the top of the picture, whichever row is stored first.
            EXPECT_EQ(ReadFile(bitmap.File(), ImageColorType::RGB, {0, 1}), top);
            EXPECT_EQ(ReadFile(bitmap.File(), ImageColorType::RGB, {1, 1}), Bytes(picture.begin() + 6, picture.end()));
            EXPECT_EQ(ReadPacked(bitmap.Packed(), ImageColorType::RGB), picture);
            // Swaps the two stored rows, so that the pass with height -2 holds the same picture.
            std::ranges::rotate(bitmap.Rows, bitmap.Rows.begin() + std::ssize(bitmap.Rows) / 2);
        }
    }
}

TEST_F(BmpFile, TheDarkerOfTwoColoursIsBlack)
{
    // The bottom row comes first, so the one set bit is the top left pixel.
    const Bytes rows{0x00, 0, 0, 0, 0x80, 0, 0, 0};
    const Bytes setIsBlack{255, 0, 0, 0};
    const Bytes setIsWhite{0, 255, 255, 255};
    EXPECT_EQ(ReadFile(TwoByTwo(1, {0xFFFFFF, 0}, rows).File(), Gray8), setIsBlack);
    EXPECT_EQ(ReadFile(TwoByTwo(1, {0, 0xFFFFFF}, rows).File(), Gray8), setIsWhite);
    EXPECT_EQ(ReadFile(TwoByTwo(1, {0, 0xFFFFFF}, rows).File(), Gray8, {}, true), setIsBlack);
    // Neither colour is pure, yet the result is: the darker one becomes 255 and the lighter one 0.
    EXPECT_EQ(ReadPacked(TwoByTwo(1, {0x101010, 0xF0F0E0}, rows).Packed(), Gray8), setIsWhite);
    EXPECT_EQ(ReadFile(TwoByTwo(8, {0, 0xFFFFFF}, {0, 0, 0, 0, 1, 0, 0, 0}).File(), Gray8), setIsWhite);
}

TEST_F(BmpFile, AWrittenFileIsBottomUpWithAPaletteFromWhiteToBlack)
{
    // The set bits come in as 0x80 for the top row and 0x40 for the bottom row, and are stored in
    // reverse order with padding to four bytes.
    CTestBitmap expected = TwoByTwo(1, {0xFFFFFF, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0});
    // TwoByTwo has put 2 here; the written file has 0, which in a BMP means the full palette for
    // the depth.
    expected.Info.biClrUsed = 0;
    // Dots per metre are dots per inch divided by 0.0254: 300 gives 11811.02 and 72 gives 2834.6,
    // both rounded to the nearest integer.
    expected.Info.biXPelsPerMeter = 11811;
    expected.Info.biYPelsPerMeter = 2835;
    EXPECT_EQ(Write({0x80, 0x40}, {Bitmap, 2, 2, {300, 72}}, {1, 1}), expected.File());
}

TEST_F(BmpFile, PagesOfSeveralBlocksComeBackWholeAndInRanges)
{
    // A width of 13 needs padding at every depth used: rows take 2, 7, 13 and 39 bytes and are
    // stored in 4, 8, 16 and 40.
    constexpr int Width = 13;
    constexpr int Height = 123;
    CPixels sixteenGreys = RandomPage(Width, Height, 1, 3);
    // Four bits hold 16 greys, the multiples of 17 from 0 to 255. Rounding down to one, as 100 to
    // 85, lets the page survive the trip without loss.
    for (uint8_t& sample : sixteenGreys.Samples)
        sample = sample / 17 * 17;

    for (const auto& [page, type, depth] : std::vector<std::tuple<CPixels, ImageColorType, CPixelDepth>>{
             {RandomBilevelPage(Width, Height, 0.5, 1), RLE, {1, 1}},
             {sixteenGreys, Gray8, {4, 1}},
             {RandomPage(Width, Height, 1, 2), Gray8, {8, 1}},
             {RandomPage(Width, Height, 3, 2), ImageColorType::RGB, {8, 3}},
         }) {
        const Bytes file = Write(ToLines(page, type), {type, Width, Height}, depth);
        // A different pipe shape must give the same file, byte for byte.
        EXPECT_EQ(Write(ToLines(page, type), {type, Width, Height}, depth, {0, 7}), file);
        EXPECT_EQ(FromLines(ReadFile(file, type), type, Width), page);

        const auto row = [&, &whole = page](int y) { return whole.Samples.begin() + y * Width * whole.Channels; };
        EXPECT_EQ(FromLines(ReadFile(file, type, {20, 61}), type, Width).Samples, Bytes(row(20), row(81)));
    }
}

TEST_F(BmpFile, APageThatGetsTooFewLinesIsNotReportedAsWritten)
{
    // Four bytes are one line of a page that was announced with two.
    EXPECT_EQ(ErrorKeyOf([&] { Write(Bytes(4), {Gray8, 4, 2}, {8, 1}); }), "ERR_ASSERTION");
}

TEST_F(BmpFile, ResolutionsAreRoundedToFiveDotsPerInch)
{
    // A stored 0 stands for 300 dots per inch. 276 dots per metre is about 7.01 and is kept as the
    // exact fraction, while 3780 is about 96.01 and becomes 95.
    for (const auto& [dotsPerMetre, dpi] : std::vector<std::pair<int, rational>>{
             {0, 300}, {276, {27600, 3937}}, {1929, 45}, {2087, 55}, {3780, 95}, {11811, 300}}) {
        CTestBitmap bitmap = TwoByTwo(24, {}, Bytes(16));
        bitmap.Info.biXPelsPerMeter = dotsPerMetre;
        bitmap.Info.biYPelsPerMeter = 11811;
        EXPECT_EQ(CImageFile::Open(folder.Write("page.bmp", bitmap.File()))->Layout().Resolution,
                  CResolution(dpi, 300));
    }
}

TEST_F(BmpFile, DamagedAndUnsupportedBitmapsAreRefused)
{
    using Damage = void (*)(CTestBitmap&);
    // Each case spoils a readable bitmap in one way. The palette count 0x40000001 times 4 bytes
    // wraps to 4 in 32 bits, just the size of the real table, so the size must be computed wider.
    // A height of 3 or -3 needs 12 bytes of rows where 8 are present.
    const std::vector<std::pair<Damage, std::string>> cases{
        {[](CTestBitmap& bitmap) { bitmap.Info.biSize = 12; }, Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biWidth = 0; }, Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biHeight = INT32_MIN; }, Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biBitCount = 2; }, Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biClrUsed = 0x40000001; }, Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biHeight = 3; }, Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biHeight = -3; }, Invalid},
        {[](CTestBitmap& bitmap) {
             // The masks 3 and 6 share a bit.
             bitmap = TwoByTwo(16, {3, 6, 8}, Bytes(8));
         },
         Invalid},
        {[](CTestBitmap& bitmap) { bitmap.Info.biWidth = INT32_MAX; }, Unsupported},
        {[](CTestBitmap& bitmap) { bitmap.Info.biCompression = 1; }, Unsupported},
        {[](CTestBitmap& bitmap) { bitmap = TwoByTwo(32, {}, Bytes(16)); }, Unsupported},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Made anew in each round, so one case's damage does not reach the next.
        CTestBitmap bitmap = TwoByTwo(8, {0}, Bytes(8));
        cases[i].first(bitmap);
        EXPECT_EQ(ErrorKeyOf([&] { ReadFile(bitmap.File(), ImageColorType::RGB); }), cases[i].second) << i;
        EXPECT_EQ(ErrorKeyOf([&] { ReadPacked(bitmap.Packed(), ImageColorType::RGB); }), cases[i].second) << i;
    }

    // A negative resolution spoils a file, but the reader of a memory block is given its
    // resolution by the caller and still delivers the pixels.
    CTestBitmap bitmap = TwoByTwo(8, {0}, Bytes(8));
    bitmap.Info.biXPelsPerMeter = bitmap.Info.biYPelsPerMeter = -1;
    EXPECT_EQ(ErrorKeyOf([&] { ReadFile(bitmap.File(), ImageColorType::RGB); }), "ERR_TSL32_INCORRECT_RESOLUTION");
    EXPECT_EQ(ReadPacked(bitmap.Packed(), ImageColorType::RGB), Bytes(12));
    EXPECT_EQ(ErrorKeyOf([&] { ReadPacked({}, ImageColorType::RGB); }), Invalid);
}

TEST_F(BmpFile, TheDisplayPaletteOfAPackedTrueColourBitmapIsNotTakenForPixels)
{
    CTestBitmap bitmap = TwoByTwo(24, {}, Bytes(16, 5));
    // Set after TwoByTwo, which would have taken a table at 24 bits for masks. The two entries put
    // 8 bytes before the pixels; a reader that did not skip them would return their 1 and 2 among
    // the fives.
    bitmap.Info.biClrUsed = 2;
    bitmap.Table = {1, 2};
    EXPECT_EQ(ReadPacked(bitmap.Packed(), ImageColorType::RGB), Bytes(12, 5));
}

TEST_F(BmpFile, TheIndexesOfABitmapHandleAreDarkness)
{
    // These bitmaps come without a palette. Their rows start at the top and are padded to two
    // bytes, and indexes are scaled to the full range: at 4 bits 0, 1 and 15 become 0, 17 and 255.
    EXPECT_EQ(ReadHandle(CBitmapExt(CreateBitmap(2, 2, 1, Bytes{0x80, 0, 0, 0})).get(), Gray8), (Bytes{255, 0, 0, 0}));
    EXPECT_EQ(ReadHandle(CBitmapExt(CreateBitmap(3, 1, 4, Bytes{0x01, 0xF0})).get(), Gray8), (Bytes{0, 17, 255}));
    EXPECT_EQ(ReadHandle(CBitmapExt(CreateBitmap(2, 2, 8, Bytes{1, 2, 3, 4})).get(), Gray8), (Bytes{1, 2, 3, 4}));
}

TEST_F(BmpFile, ADeepBitmapHandleHasTheUsualFieldsUnlessItNamesItsOwn)
{
    const auto read = [](uint16_t bits, const Bytes& pixel, CColorMasks masks = {}) {
        // Masks left at their default mean that the section names none, and the reader has to use
        // the usual fields for the depth.
        const uint32_t compression = masks == CColorMasks{} ? BI_RGB : BI_BITFIELDS;
        std::span<uint8_t> pixels;
        const CBitmapExt section(CreateDIBSection(
            {{.biWidth = 1, .biHeight = 1, .biBitCount = bits, .biCompression = compression}, {}, masks}, pixels));
        // The span points into the section's own memory, so it is filled while the section lives
        // and before the reader runs.
        std::ranges::copy(pixel, pixels.begin());
        return ReadHandle(section.get(), ImageColorType::RGB);
    };
    const Bytes color{8, 16, 24};
    // The word is 0x0443, with fields 1, 2 and 3 of five bits, each times 8. With six bits of
    // green below, 0x0883 holds 1, 4 and 3, and green is 4 * 4 = 16.
    EXPECT_EQ(read(16, {0x43, 0x04}), color);
    EXPECT_EQ(read(16, {0x83, 0x08}, {0xF800, 0x07E0, 0x001F}), color);
    EXPECT_EQ(read(24, {24, 16, 8}), color);
    EXPECT_EQ(read(32, {24, 16, 8, 99}), color);
    EXPECT_EQ(read(32, {8, 16, 24, 99}, {0xFF, 0xFF00, 0xFF0000}), color);
    EXPECT_EQ(ReadHandle(CBitmapExt(CreateBitmap(1, 1, 32, Bytes{24, 16, 8, 99})).get(), ImageColorType::RGB), color);
    EXPECT_EQ(ErrorKeyOf([&] { read(16, {}, {3, 6, 8}); }), Invalid);
}

TEST_F(BmpFile, ABitmapHandleThatIsTooLargeOrGoneIsAnError)
{
    const CBitmapExt tooWide(CreateBitmap(MaxImageSize + 1, 1, 1));
    EXPECT_EQ(ErrorKeyOf([&] { ReadHandle(tooWide.get(), RLE); }), Unsupported);

    CBitmapExt deletedEarly(CreateBitmap(2, 2, 1));
    // The pump is made here instead of in ReadHandle, because the bitmap has to go between
    // construction and run. The constructor still sees a good handle, so the error must come from
    // the run.
    auto pump = std::make_unique<CReadBmp>(RLE, deletedEarly.get(), DefaultResolution);
    deletedEarly.reset();
    EXPECT_EQ(ErrorKeyOf([&] { RunSource(std::move(pump)); }), "NORESOURCE");
}
