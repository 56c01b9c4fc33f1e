#include "Scratch.h"
#include "TiffTestFiles.h"

#include <gtest/gtest.h>

#include <bitset>

namespace {

constexpr int T4 = COMPRESSION_CCITTFAX3;
constexpr int T6 = COMPRESSION_CCITTFAX4;

// A fax code may give a run of no pixels, where the colour changes twice at one place. The line has no pixels of that
// run, but the next line is coded against the line with it, unless a one-dimensional line has an empty white run and
// an empty black one after it: that pair leaves nothing. Empty runs after a full line leave nothing either.
class TiffFax : public testing::Test {
protected:
    std::string Write(int compression, std::string_view digits, uint32_t t4Options = 0, int height = 2) const
    {
        CHandMadeTiff file(8, height, compression, FromDigits(digits));
        file.Tags[TIFFTAG_PHOTOMETRIC] = Shorts({PHOTOMETRIC_MINISWHITE});
        if (compression == T4)
            file.Tags[TIFFTAG_GROUP3OPTIONS] = Longs({t4Options});
        m_folder.Write("page.tif", file.ToBytes());
        return m_folder.Path("page.tif");
    }

    CScratchFolder m_folder;
};

TEST_F(TiffFax, EmptyRunsAreReadAsLibTiffReadsThem)
{
    struct CCase {
        const char* What;
        int Compression;
        const char* Digits;
        Bytes Rows; // of 8 pixels
        uint32_t T4Options = GROUP3OPT_2DENCODING;
    };
    const CCase cases[] = {
        {"empty horizontal run below", T6, "001 0111 0000110111 1   1 1", {0x00, 0x3F}},
        {"repeated vertical change", T6, "010 010 1   1 1", {0x00, 0x01}},
        {"pass to an empty run first", T6, "001 0111 11 001 00110101 11 1   0001 1 1 1", {0x3C, 0x0C}},
        {"pass to an empty run later", T6, "001 000111 010 001 0111 010 001 00110101 010 1   1 1 0001 1", {0x4C, 0x40}},
        {"empty one-dimensional run", T4, "000000000001 1 0111 0000110111 1110   000000000001 0 1 1", {0x00, 0x3F}},
        {"empty white run between black ones",
         T4,
         "000000000001 1 0111 11 00110101 11 0111   000000000001 1 10011",
         {0x3C, 0x00}},
        {"empty pair first", T4, "000000000001 1 00110101 0000110111 0111 10 1000 000000000001 0 1 1 1", {0x38, 0x38}},
        {"empty pair later", T4, "000000000001 1 0111 10 00110101 0000110111 1000 000000000001 0 0001 1", {0x38, 0x00}},
        {"empty run after a full line",
         T4,
         "000000000001 1000 0011 00110101   000000000001 0111 011 0111",
         {0x1F, 0x3C},
         0},
        {"empty pair after a full line",
         T4,
         "000000000001 1 10011 00110101 0000110111   000000000001 1 1000 0011",
         {0x00, 0x1F}},
        {"empty horizontal runs after a full line",
         T4,
         "000000000001 1 1000 0011   000000000001 0 1 1 001 00110101 0000110111   000000000001 0 1 1",
         {0x1F, 0x1F, 0x1F}},
        {"empty horizontal runs, black first, after a full line",
         T4,
         "000000000001 1 10011   000000000001 0 1 001 0000110111 00110101   000000000001 0 1",
         {0x00, 0x00, 0x00}},
        {"empty horizontal runs after a full line begin the next",
         T6,
         "001 1000 0011   001 00110101 0000110111 1 1   1 1",
         {0x1F, 0x1F, 0xFF}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.What);
        const std::string path = Write(test.Compression, test.Digits, test.T4Options, std::ssize(test.Rows));
        EXPECT_EQ(ReadWithLibTiff(path).front().Rows, test.Rows);
        Bytes rows;
        Bytes lines;
        EXPECT_EQ(ErrorKeyOf([&] {
                      rows = ReadTiffLines(ToUnicode(path), ImageColorType::Bitmap);
                      lines = ReadTiffLines(ToUnicode(path), ImageColorType::RLE);
                  }),
                  "");
        EXPECT_EQ(rows, test.Rows);
        EXPECT_EQ(lines, ToRLE(FromBitmapRows(test.Rows, 8)));
    }
}

// Puts bits in front of the end-of-line codes that follow the given lines of a T.4 strip, where they stand between a
// full line and that code. No codes of a line have eleven zeros in a row, so the end-of-line codes are found by their
// digits.
Bytes PutBeforeEndsOfLines(const Bytes& strip, const std::map<int, std::string>& strayBitsAfterLine)
{
    std::string digits;
    for (const uint8_t byte : strip)
        digits += std::bitset<8>(byte).to_string();

    constexpr std::string_view EndOfLine = "000000000001";
    std::vector<size_t> codes; // the first before line 0
    for (size_t code = digits.find(EndOfLine); code != std::string::npos; code = digits.find(EndOfLine, code + 1))
        codes.push_back(code);
    for (auto stray = strayBitsAfterLine.rbegin(); stray != strayBitsAfterLine.rend(); ++stray)
        digits.insert(codes.at(stray->first + 1), stray->second);
    return FromDigits(digits);
}

// An end-of-line code lets a reader find the next line, whatever stands before it.
TEST_F(TiffFax, StrayBitsBeforeAnEndOfLineArePassedOverAsLibTiffPassesThem)
{
    CPixels page = TextPage(333, 40);
    std::ranges::copy(RandomBilevelPage(page.Width, 3, 0.4, 1).Samples, &page.At(0, 20));
    const CStoredPage stored = StoreBilevel(page);
    // Each begins with 1, so that with the zeros that may end a line, and its fill bits, they never make a code.
    const std::map<int, std::string> strayBits{
        {0, "1"}, {1, "1"}, {7, "10"}, {19, "1110"}, {20, "1000000001"}, {21, "11111111111111111"}, {38, "1011"}};

    for (const int t4Options :
         {0, GROUP3OPT_FILLBITS, GROUP3OPT_2DENCODING, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS}) {
        SCOPED_TRACE(t4Options);
        const std::string path = m_folder.Path("page.tif");
        WriteWithLibTiff(path, {stored}, {.Compression = T4, .RowsPerStrip = page.Height, .T4Options = t4Options});
        CHandMadeTiff file(page.Width, page.Height, T4, PutBeforeEndsOfLines(ReadRawStrips(path).front(), strayBits));
        file.Tags[TIFFTAG_PHOTOMETRIC] = Shorts({PHOTOMETRIC_MINISWHITE});
        file.Tags[TIFFTAG_GROUP3OPTIONS] = Longs({uint32_t(t4Options)});
        m_folder.Write("page.tif", file.ToBytes());

        ASSERT_EQ(ReadWithLibTiff(path), std::vector{stored});
        EXPECT_EQ(ReadTiffLines(ToUnicode(path), ImageColorType::RLE), ToRLE(page));
        const int rowBytes = PackedRowBytes(page.Width, 1);
        EXPECT_EQ(ReadTiffLines(ToUnicode(path), ImageColorType::Bitmap, {19, 3}),
                  Bytes(stored.Rows.begin() + 19 * rowBytes, stored.Rows.begin() + 22 * rowBytes));
    }
}

// A line keeps its empty runs for the next, in room for more of them than any writer makes.
TEST_F(TiffFax, LineOfMoreEmptyRunsThanItHasRoomForIsInvalid)
{
    std::string digits;
    for (int run = 0; run < 12; ++run)
        digits += "001 00110101 0000110111 ";
    const std::string path = Write(T6, digits + "1 1");
    EXPECT_EQ(ErrorKeyOf([&] { ReadTiffLines(ToUnicode(path), ImageColorType::RLE); }), InvalidTiff);
}

// A vertical code after a pass may give the position that the pass led to, but none before it, as libtiff finds. Here
// the line above is ..##.##., and the second line passes to 4.
TEST_F(TiffFax, ChangeBeforeWhereAPassLeadsIsInvalid)
{
    const auto read = [&](std::string_view secondLine) {
        const std::string path = Write(T6, "001 0111 11 0000010 010 1 " + std::string(secondLine));
        return ReadTiffLines(ToUnicode(path), ImageColorType::Bitmap);
    };
    EXPECT_EQ(read("0001 010 1 1 1"), (Bytes{0x36, 0x0E}));
    EXPECT_EQ(ErrorKeyOf([&] { read("0001 0000010 1 1 1 1 1"); }), InvalidTiff);
}

} // namespace
