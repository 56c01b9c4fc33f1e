/*
 * Checks PCX and DCX handling from both sides: the packing and unpacking pumps on bare bytes, then
 * whole pages read from and written to a scratch folder. CTestPcx builds a tiny file by hand,
 * PaletteBlock makes a colour table to go behind it, and DcxOf strings such files together behind
 * a page table. The fixture turns bytes into pages and back, so that tests compare plain byte
 * vectors. Grey and bilevel lines hold darkness in memory but brightness in the file, hence the
 * inverted values in the expectations.
 */
#include "ByteOrder.h"
#include "ImageFile.h"
#include "PcxCodingPumps.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using enum ImageColorType;

constexpr auto Invalid = "ERR_TSL32_INVALID_IMAGE_FILE";
constexpr auto Unsupported = "ERR_TSL32_UNSUPPORTED_IMAGE_FILE";

Bytes Joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Two lines of two bytes.
struct CTestPcx {
    uint8_t Version = 5;
    uint8_t Bits = 8;
    uint8_t PaletteInfo = 1;
    uint8_t Planes = 1;
    uint8_t Width = 2;
    Bytes HeaderPalette = {};
    Bytes Data = {0, 1, 1, 0};

    Bytes File() const
    {
        // The header stores last coordinates, not sizes: a width of 2 is written as 1, and the 1
        // at byte 10 stands for two lines.
        Bytes header{10, Version, 1, Bits, 0, 0, 0, 0, static_cast<uint8_t>(Width - 1), 0, 1, 0, 200, 0, 0, 0};
        header = Joined(header, HeaderPalette);
        // Must come before the writes below, since up to here the header holds only 16 bytes and
        // the palette.
        header.resize(128);
        header[65] = Planes;
        header[66] = 2;
        header[68] = PaletteInfo;
        return Joined(header, Data);
    }
};

Bytes PaletteBlock(const Bytes& triplets)
{
    Bytes block = Joined({0x0C}, triplets);
    // The marker and 256 triplets make 769 bytes; entries that the caller did not give become
    // black.
    block.resize(769);
    return block;
}

Bytes DcxOf(const std::vector<Bytes>& pages)
{
    // Room for the signature, one offset per page and a closing zero.
    Bytes file(4 * (pages.size() + 2));
    StoreInteger<uint32_t>(file, 0, 987654321);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The offset is the size before the page is appended. With two pages the table takes 16
        // bytes, so the first offset is 16.
        StoreInteger<uint32_t>(file, 4 * (i + 1), file.size());
        file = Joined(std::move(file), pages[i]);
    }
    return file;
}

class PcxFile : public testing::Test {
protected:
    std::unique_ptr<CImageFile> Open(const Bytes& bytes, ImageColorType type = Native, bool invert = false) const
    {
        return CImageFile::Open(folder.Write("read.pcx", bytes), type, invert);
    }

    static Bytes Read(const std::unique_ptr<CImageFile>& page, CLineRange lines = {})
    {
        return RunSourceInEveryPipe([&] { return page->CreateReadPipe(lines); });
    }

    // Reads the file while the page is still there.
    Bytes Write(const Bytes& lines, const CPageLayout& layout, int bits, CPipeShape shape = {}) const
    {
        const CPageEncoding encoding{ImageFileFormat::Pcx, ImageCompression::Default, {bits, 1}};
        const auto page = CImageFile::Create(folder.Name("written.pcx"), layout, encoding);
        RunSink(page->CreateWritePump(), lines, shape);
        return folder.Read("written.pcx");
    }

    CScratchFolder folder;
};

} // namespace

TEST(PcxCoding, RunsAreAtMost62BytesAndEndWithTheirLine)
{
    const auto pack = [](const Bytes& lines, int bytesPerLine) {
        return RunInEveryPipe([&] { return std::make_unique<CPackPcx>(bytesPerLine); }, lines);
    };
    // The fourth 5 starts the second line and so stays out of the run C3 5. C5 has both top bits
    // set and would look like a count, so it needs a run of one; BF can stand alone.
    EXPECT_EQ(pack({5, 5, 5, 5, 0xC5, 0xBF}, 3), (Bytes{0xC3, 5, 5, 0xC1, 0xC5, 0xBF}));
    EXPECT_EQ(pack(Bytes(70), 70), (Bytes{0xFE, 0, 0xC8, 0}));
    // Four bytes are not a whole number of three-byte lines.
    EXPECT_EQ(ErrorKeyOf([&] { pack(Bytes(4), 3); }), "ERR_ASSERTION");
}

TEST(PcxCoding, EmptyRunsAndTheRestOfALongRunAreDropped)
{
    // The C0 bytes pair up as 500 runs of length zero. FF 2 means 63 twos, but only two fit behind
    // the 1 in a line of three; the other 61 must not spill into the next line. The nines lie
    // beyond the second line.
    const Bytes packed = Joined(Bytes(1000, 0xC0), {1, 0xFF, 2, 3, 0xC2, 4, 9, 9});
    EXPECT_EQ(RunInEveryPipe(
                  [] {
                      return std::make_unique<CUnpackPcx>(u"page", 3, CLineRange{0, 2});
                  },
                  packed),
              (Bytes{1, 2, 2, 3, 4, 4}));
}

TEST_F(PcxFile, WrittenPagesHoldBrightness)
{
    // The horizontal resolution is the fraction 399/2, or 199.5, which the header must round to
    // 200.
    const auto at200By0 = [](ImageColorType type) { return CPageLayout{type, 2, 2, {{399, 2}, 0}}; };
    // Dark then light gives the bits 01, or 0x40; the second line gives 10, or 0x80. A zero byte
    // pads each line to two bytes.
    const CTestPcx bilevel{
        .Version = 3, .Bits = 1, .HeaderPalette = {0, 0, 0, 255, 255, 255}, .Data = {0x40, 0, 0x80, 0}};
    EXPECT_EQ(Write(ToRLE(CPixels(2, 2, 1, Bytes{255, 0, 0, 255})), at200By0(RLE), 1), bilevel.File());

    Bytes gray = Joined(CTestPcx{.PaletteInfo = 2, .Data = {0xC2, 255, 0, 1}}.File(), {0x0C});
    for (int level = 0; level < 256; ++level)
        gray.insert(gray.end(), 3, static_cast<uint8_t>(level));
    EXPECT_EQ(Write({0, 0, 255, 254}, at200By0(Gray8), 8), gray);

    EXPECT_EQ(ErrorKeyOf([&] { Write(Bytes(4), {Gray8, 2, 2, {40000, 300}}, 8); }), "ERR_TSL32_INCORRECT_RESOLUTION");
}

TEST_F(PcxFile, PagesComeBackWholeAndInRanges)
{
    for (const ImageColorType type : {Bitmap, Gray3, Gray4, Gray8, Gray16}) {
        const CPageLayout layout{type, 40, 50, {200, 100}};
        const int bits = GetColorTypeBitsAndSamples(type).BitsPerSample;
        const int rowBytes = GetRowBytes(type, layout.Width);
        const Bytes lines = RandomBytes(rowBytes * layout.Height, bits);
        const Bytes file = Write(lines, layout, bits);
        // How the pipe cuts up the lines must not show in the file.
        EXPECT_EQ(Write(lines, layout, bits, {0, 7}), file);

        const auto page = Open(file, type);
        EXPECT_EQ(page->Layout(), layout);
        EXPECT_EQ(Read(page), lines);
        EXPECT_EQ(Read(page, {20, 5}), Bytes(lines.begin() + 20 * rowBytes, lines.begin() + 25 * rowBytes));
    }
}

TEST_F(PcxFile, ColourLinesCanBeWrittenAsAShallowGrey)
{
    const Bytes file = Write({0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0}, {ImageColorType::RGB, 2, 2}, 4);
    // Black and white become F and 0. Red has a brightness of about 76 of 255, which is 4 of 15,
    // so its darkness is 11, or B.
    EXPECT_EQ(Read(Open(file, Gray4)), (Bytes{0xF0, 0xBF}));
}

TEST_F(PcxFile, TheHeaderDecidesBetweenBilevelGreyAndPalette)
{
    const Bytes colors{1, 2, 3, 4, 5, 6};
    const Bytes picture{1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3};
    const Bytes bits{0x40, 0, 0x80, 0};
    EXPECT_EQ(Read(Open(Joined(CTestPcx{}.File(), PaletteBlock(colors)), ImageColorType::RGB)), picture);
    EXPECT_EQ(Read(Open(CTestPcx{.Bits = 1, .PaletteInfo = 0, .HeaderPalette = colors, .Data = bits}.File(),
                        ImageColorType::RGB)),
              picture);
    EXPECT_EQ(Read(Open(CTestPcx{.Version = 3, .Bits = 1, .Data = bits}.File(), Gray8)), (Bytes{255, 0, 0, 255}));
    // Inverting on opening cancels the change from brightness to darkness, so the stored bytes
    // come back as they are.
    EXPECT_EQ(Read(Open(CTestPcx{.PaletteInfo = 2}.File(), Native, true)), (Bytes{0, 1, 1, 0}));
    // The layout is available although the palette is missing; only reading the pixels needs it. A
    // vertical resolution of 0 becomes 300.
    EXPECT_EQ(Open(CTestPcx{}.File())->Layout(), (CPageLayout{YCC, 2, 2, {200, 300}}));
}

TEST_F(PcxFile, DamagedAndUnsupportedPagesAreRefused)
{
    // Lines always take two bytes here, so a width of 3 cannot fit. The data {0, 1} lack the
    // second line, and 0xC2 at the end is a count without its value. The last case is the default
    // file, which fails for want of a palette.
    const std::vector<std::pair<CTestPcx, std::string>> cases{
        {{.Data = {}}, Invalid},
        {{.Width = 1}, Invalid},
        {{.Width = 3}, Invalid},
        {{.PaletteInfo = 2, .Data = {0, 1}}, Invalid},
        {{.PaletteInfo = 2, .Data = {0, 1, 0xC2}}, Invalid},
        {{.Version = 4}, Unsupported},
        {{.Planes = 3}, Unsupported},
        {{.Bits = 0, .PaletteInfo = 2}, Unsupported},
        {{.Version = 3, .Bits = 4}, Unsupported},
        {{.Bits = 8}, Unsupported},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ErrorKeyOf([&] { Read(Open(cases[i].first.File())); }), cases[i].second) << i;
}

TEST_F(PcxFile, EachDcxPageHasItsOwnPalette)
{
    const Bytes indexes = CTestPcx{.Data = {0, 0, 0, 0}}.File();
    const auto first = Open(DcxOf({Joined(indexes, PaletteBlock({7, 7, 7})), Joined(indexes, PaletteBlock({9, 9, 9}))}),
                            ImageColorType::RGB);
    const auto second = first->OpenNextPage(ImageColorType::RGB);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Encoding().Format, ImageFileFormat::Dcx);
    // The first page is read after the second was opened, so a palette shared between them would
    // show up here.
    EXPECT_EQ(Read(first), Bytes(12, 7));
    EXPECT_EQ(Read(second), Bytes(12, 9));
    EXPECT_EQ(second->OpenNextPage(), nullptr);
}

TEST_F(PcxFile, ADcxTableThatNamesAPageTwiceIsInvalid)
{
    Bytes file = DcxOf({CTestPcx{}.File(), CTestPcx{}.File()});
    const auto pageCount = [&] {
        int count = 0;
        for (auto page = Open(file); page != nullptr; page = page->OpenNextPage())
            ++count;
        return count;
    };
    EXPECT_EQ(pageCount(), 2);
    // Makes the second table entry, at byte 8, point to the first page. The lambda holds the file
    // by reference and so sees the change.
    StoreInteger<uint32_t>(file, 8, LoadInteger<uint32_t>(file, 4));
    EXPECT_EQ(ErrorKeyOf([&] { pageCount(); }), Invalid);
}

TEST_F(PcxFile, ADcxFileHasOneTo1023Pages)
{
    // The braces pick the vector constructor that repeats one page the given number of times.
    const auto open = [&](size_t pages) { return ErrorKeyOf([&] { Open(DcxOf({pages, CTestPcx{}.File()})); }); };
    EXPECT_EQ(open(0), Invalid);
    EXPECT_EQ(open(1023), "");
    EXPECT_EQ(open(1024), Invalid);
}
