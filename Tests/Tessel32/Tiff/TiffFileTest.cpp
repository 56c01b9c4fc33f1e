/*
 * Builds small TIFF files by hand, with libtiff or through CImageFile, then checks what opening,
 * appending, swapping and rewriting pages make of them. Errors are compared by their keys, and an
 * empty key stands for success. Pages are told apart by their widths, so the order of widths read
 * back shows whether the chain of directories is intact. The tests of the fixture work on one
 * file, pages.tif, in a scratch folder, and each step builds on what the last one left there.
 * Where libtiff reads the file too, its result is the reference for the pixels or the resolution.
 */
#include "ByteOrder.h"
#include "PageFixtures.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "TiffTestFiles.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using CTags = CHandMadeTiff::CTags;

// The first of several neighbouring tag numbers. The rewriting test sets this one to PrivateTag +
// 4 and relies on PrivateTag + 5 being absent.
constexpr uint16_t PrivateTag = 40000;
// The header is the byte order mark, the number 42 and, at byte 4, the offset of the first
// directory. That offset is the first link of the chain.
constexpr size_t HeaderBytes = 8;

// Where a hand-made file has its first entry.
constexpr size_t FirstEntry = HeaderBytes + 2;
// An entry is a tag and a type of two bytes each, a count of four, and four bytes for the value or
// its offset. The count is therefore at byte 4 of an entry.
constexpr size_t EntryBytes = 12;

// One bit per pixel, so the two data bytes are the two rows of 8 pixels. The tests vary this page
// by one or a few tags, so that an error can be put down to those tags.
const CHandMadeTiff SmallPage(8, 2, COMPRESSION_NONE, {1, 2});

// Tests make a page once to write it and again to compare with it, so equal widths must give equal
// pixels. The height of 5 must agree with the default height of StartPage.
CPixels PageOfWidth(int width)
{
    return RandomBilevelPage(width, 5, 0.4, width);
}

// Gives pages in the form that WriteWithLibTiff takes and ReadWithLibTiff returns, so one list
// serves as input and as expectation.
std::vector<CStoredPage> PagesOfWidths(const std::vector<int>& widths)
{
    std::vector<CStoredPage> pages;
    for (const int width : widths)
        pages.push_back(StoreBilevel(PageOfWidth(width)));
    return pages;
}

// A link is the position of a four-byte directory offset, not the offset itself. The next link
// follows the entry count and the entries: a directory at 8 with 10 entries has it at 8 + 2 + 120
// = 130. The given link must not hold zero, or the header would be taken for a directory.
size_t FindNextLink(const Bytes& file, size_t link)
{
    const size_t directory = LoadInteger<uint32_t>(file, link);
    return directory + 2 + EntryBytes * LoadInteger<uint16_t>(file, directory);
}

class TiffFile : public testing::Test {
protected:
    // Puts the bytes in pages.tif and opens its first page. A page that a test made there before
    // is no longer in the file.
    std::unique_ptr<CImageFile> Open(const Bytes& file) const
    {
        return CImageFile::Open(m_folder.Write("pages.tif", file));
    }

    // Gives the key of the error that opening raises, or an empty string. No lines are read, so a
    // fault has to show in the directories to be found here.
    std::string ErrorOf(const Bytes& file) const
    {
        return ErrorKeyOf([&] { Open(file); });
    }

    // Whether the file exists is looked up at each call: the first page creates it and later ones
    // are appended, also to a file that libtiff has written. The vertical resolution of 401/2 is
    // deliberately not whole, and reads back as 201.
    std::unique_ptr<CImageFile> StartPage(int width, int height = 5) const
    {
        const auto start = std::filesystem::exists(m_path) ? CImageFile::AppendToTiff : CImageFile::Create;
        return start(m_name, {ImageColorType::RLE, width, height, {200, rational(401, 2)}}, {.Depth = {1, 1}});
    }

    void AddPages(const std::vector<int>& widths) const
    {
        // The page is a temporary that ends with this statement, so it is closed before the next
        // turn looks for the file and appends to it.
        for (const int width : widths)
            RunSink(StartPage(width)->CreateWritePump(), ToRLE(PageOfWidth(width)));
    }

    // Must stay the first member, since the initialisers of the path and the name below call it,
    // and members are initialised in the order of their declaration.
    CScratchFolder m_folder;
    std::string m_path = m_folder.Path("pages.tif");
    CUnicodeString m_name = m_folder.Name("pages.tif");
};

TEST_F(TiffFile, EachPageOfLibTiffIsReadWithItsProperties)
{
    // The second page is 3 by 2 pixels with one sample of 8 bits, so the two pages differ in
    // colour type as well as size.
    const std::vector<CStoredPage> pages{StoreBilevel(PageOfWidth(16)), {3, 2, {8, 1}, {1, 2, 3, 4, 5, 6}}};
    WriteWithLibTiff(m_path, pages,
                     {COMPRESSION_PACKBITS, PHOTOMETRIC_MINISBLACK, 1, FILLORDER_LSB2MSB, 0, std::endian::big});

    const auto first = CImageFile::Open(m_name);
    EXPECT_EQ(first->Layout(), (CPageLayout{ImageColorType::RLE, 16, 5}));
    EXPECT_EQ(first->Encoding().Compression, ImageCompression::RunLength);
    EXPECT_TRUE(AsTiff(first).IsBigEndian() && AsTiff(first).IsBlackIsZero() && !AsTiff(first).IsNormalFillOrder());

    const auto second = first->OpenNextPage();
    EXPECT_EQ(second->Layout(), (CPageLayout{ImageColorType::Gray8, 3, 2}));
    // In a file where black is zero, the gray samples come out inverted: the stored 1 to 6 are
    // read as 255 - 1 = 254 down to 255 - 6 = 249.
    EXPECT_THAT(RunSource(second->CreateReadPipe()), ElementsAre(254, 253, 252, 251, 250, 249));
    EXPECT_FALSE(second->HasNextPage());
}

TEST_F(TiffFile, MalformedAndUnsupportedTagsAreToldApart)
{
    const CHandMadeTiff::CField rgb = Shorts({PHOTOMETRIC_RGB});
    const CHandMadeTiff::CField palette = Shorts({PHOTOMETRIC_PALETTE});
    // Each case replaces tags of SmallPage. A value that contradicts the format or the other tags
    // is invalid, while a sound one that is not handled is unsupported. For instance, a palette of
    // 4 bits needs 3 * 16 = 48 colour map values, so 47 are invalid. One row per strip needs two
    // strips for two rows, so a single strip is invalid too. Separate planes matter just when
    // there is more than one sample.
    const std::pair<CTags, std::string> cases[] = {
        {{{TIFFTAG_ROWSPERSTRIP, Longs({0xFFFFFFFF})}, {TIFFTAG_STRIPBYTECOUNTS, {}}}, ""},
        {{{TIFFTAG_PREDICTOR, {TiffFieldType{1}, {2}}}}, ""},
        {{{PrivateTag, Fraction(0, 0)}}, ""},
        {{{TIFFTAG_IMAGEWIDTH, {}}}, InvalidTiff},
        {{{TIFFTAG_IMAGEWIDTH, Longs({0})}}, InvalidTiff},
        {{{TIFFTAG_IMAGELENGTH, Longs({32512})}}, UnsupportedTiff},
        {{{TIFFTAG_COMPRESSION, Longs({1})}}, InvalidTiff},
        {{{TIFFTAG_COMPRESSION, Shorts({7})}}, UnsupportedTiff},
        {{{TIFFTAG_COMPRESSION, Shorts({6})}}, InvalidTiff},
        {{{TIFFTAG_COMPRESSION, Shorts({6})}, {TIFFTAG_JPEGDCTABLES, Longs({8})}}, UnsupportedTiff},
        {{{TIFFTAG_COMPRESSION, Shorts({6})}, {TIFFTAG_JPEGIFOFFSET, Longs({0})}, {TIFFTAG_JPEGDCTABLES, Longs({8})}},
         UnsupportedTiff},
        {{{TIFFTAG_COMPRESSION, Shorts({6})}, {TIFFTAG_TILEWIDTH, Longs({16})}}, UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, Shorts({5})}}, UnsupportedTiff},
        {{{TIFFTAG_FILLORDER, Shorts({3})}}, UnsupportedTiff},
        {{{TIFFTAG_GROUP3OPTIONS, Longs({2})}}, UnsupportedTiff},
        {{{TIFFTAG_GROUP4OPTIONS, Longs({2})}}, UnsupportedTiff},
        {{{TIFFTAG_PREDICTOR, Shorts({2})}}, UnsupportedTiff},
        {{{TIFFTAG_PLANARCONFIG, Shorts({2})}}, ""},
        {{{TIFFTAG_PLANARCONFIG, Shorts({2})}, {TIFFTAG_SAMPLESPERPIXEL, Shorts({2})}}, UnsupportedTiff},
        {{{TIFFTAG_RESOLUTIONUNIT, Shorts({4})}}, UnsupportedTiff},
        {{{TIFFTAG_XRESOLUTION, Longs({300})}}, InvalidTiff},
        {{{TIFFTAG_XRESOLUTION, Fraction(300, 0)}}, "ERR_TSL32_INCORRECT_RESOLUTION"},
        {{{TIFFTAG_YRESOLUTION, Fraction(INT32_MAX, 1)}, {TIFFTAG_RESOLUTIONUNIT, Shorts({3})}},
         "ERR_TSL32_INCORRECT_RESOLUTION"},
        {{{TIFFTAG_BITSPERSAMPLE, Shorts({0})}}, InvalidTiff},
        {{{TIFFTAG_BITSPERSAMPLE, Shorts({17})}}, UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, rgb}}, InvalidTiff},
        {{{TIFFTAG_PHOTOMETRIC, rgb}, {TIFFTAG_BITSPERSAMPLE, Shorts({8})}}, UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, rgb}, {TIFFTAG_BITSPERSAMPLE, Shorts({8, 8, 16})}}, UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, rgb}, {TIFFTAG_SAMPLESPERPIXEL, Shorts({4})}}, UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, palette},
          {TIFFTAG_BITSPERSAMPLE, Shorts({4})},
          {TIFFTAG_COLORMAP, Shorts(std::vector<uint32_t>(47))}},
         InvalidTiff},
        {{{TIFFTAG_PHOTOMETRIC, palette}, {TIFFTAG_BITSPERSAMPLE, Shorts({0})}}, InvalidTiff},
        {{{TIFFTAG_PHOTOMETRIC, palette}, {TIFFTAG_BITSPERSAMPLE, Shorts({3})}}, UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, palette}, {TIFFTAG_BITSPERSAMPLE, Shorts({1})}, {TIFFTAG_COMPRESSION, Shorts({4})}},
         UnsupportedTiff},
        {{{TIFFTAG_PHOTOMETRIC, palette}, {TIFFTAG_BITSPERSAMPLE, Shorts({4})}, {TIFFTAG_COMPRESSION, Shorts({4})}},
         InvalidTiff},
        {{{TIFFTAG_PHOTOMETRIC, palette}, {TIFFTAG_BITSPERSAMPLE, Shorts({16})}}, UnsupportedTiff},
        {{{TIFFTAG_ROWSPERSTRIP, Longs({0})}}, InvalidTiff},
        {{{TIFFTAG_ROWSPERSTRIP, Longs({1})}}, InvalidTiff},
        {{{TIFFTAG_STRIPOFFSETS, {}}}, InvalidTiff},
        {{{TIFFTAG_ROWSPERSTRIP, Longs({1})},
          {TIFFTAG_STRIPOFFSETS, Longs({8, 9})},
          {TIFFTAG_STRIPBYTECOUNTS, Longs({0, 1})}},
         InvalidTiff},
    };
    // The failure message gives the index of the case, found from its address in the array, as the
    // cases have no names.
    for (const auto& test : cases)
        EXPECT_EQ(ErrorOf(SmallPage.With(test.first).ToBytes()), test.second) << "case " << &test - cases;
}

// They are valid files, which the error must not call damaged, nor other than TIFF.
TEST_F(TiffFile, TilesSeparatePlanesAndBigTiffAreUnsupported)
{
    for (const UnreadTiffKind kind : AllUnreadTiffKinds) {
        SCOPED_TRACE(ToNumber(kind));
        WriteUnreadTiff(m_path, kind);
        // The exception is caught here rather than through ErrorKeyOf, because the file name it
        // carries is checked along with the key.
        try {
            CImageFile::Open(m_name);
            ADD_FAILURE() << "The file is read.";
        } catch (const CKestException& error) {
            EXPECT_EQ(error.Key(), UnsupportedTiff);
            EXPECT_EQ(CUnicodeString(error.FileName()), m_name);
        }
    }
}

TEST_F(TiffFile, ResolutionIsWholeDotsPerInchOrTheDefault)
{
    const auto resolutionOf = [&](const CHandMadeTiff::CField& x, const CHandMadeTiff::CField& y, uint32_t unit) {
        const CTags tags{{TIFFTAG_XRESOLUTION, x}, {TIFFTAG_YRESOLUTION, y}, {TIFFTAG_RESOLUTIONUNIT, Shorts({unit})}};
        return Open(SmallPage.With(tags).ToBytes())->Layout().Resolution;
    };
    // 799/4 is 199.75 and becomes 200; 193/2 is 96.5, and the half is rounded up to 97.
    EXPECT_EQ(resolutionOf(Fraction(799, 4), Fraction(193, 2), RESUNIT_INCH), CResolution(200, 97));
    // Both 0 and 1/3 round to zero dots, which is no usable resolution, so the default takes their
    // place.
    EXPECT_EQ(resolutionOf(Fraction(0, 1), Fraction(1, 3), RESUNIT_INCH), DefaultResolution);
    // Without a unit the numbers give just the shape of a pixel, so 72 is not taken for dots per
    // inch.
    EXPECT_EQ(resolutionOf(Fraction(72, 1), Fraction(72, 1), RESUNIT_NONE), DefaultResolution);
    EXPECT_EQ(resolutionOf(Fraction(7874, 100), {}, RESUNIT_CENTIMETER), CResolution(201, 300));
}

// Both terms of a rational are unsigned, as they are for libtiff, which keeps a resolution as a float and writes the
// nearest fraction.
TEST_F(TiffFile, HighResolutionsAreReadAsLibTiffHasThemOrRefused)
{
    // Patches the tag into a finished file, so that the fraction in it is the one libtiff chooses
    // for the float.
    const auto resolutionOf = [&](float dotsPerInch) {
        WriteWithLibTiff(m_path, PagesOfWidths({8}), {});
        TIFF* const file = TIFFOpen(m_path.c_str(), "r+");
        TIFFSetField(file, TIFFTAG_XRESOLUTION, dotsPerInch);
        TIFFRewriteDirectory(file);
        TIFFClose(file);
        return CImageFile::Open(m_name)->Layout().Resolution.X;
    };
    EXPECT_EQ(resolutionOf(2400), 2400);
    EXPECT_EQ(resolutionOf(1200.7f), 1201);
    // The largest float below 2^31, where floats are 128 apart. The next one, 2^31 itself, no
    // longer fits a signed 32-bit number and is refused below, though it fits the unsigned terms
    // of the file.
    EXPECT_EQ(resolutionOf(2147483520), 2147483520);
    EXPECT_EQ(ErrorKeyOf([&] { resolutionOf(2147483648.0f); }), "ERR_TSL32_INCORRECT_RESOLUTION");
    EXPECT_EQ(ErrorKeyOf([&] { resolutionOf(3e9f); }), "ERR_TSL32_INCORRECT_RESOLUTION");

    // Returns what libtiff finds in the tag beside what CImageFile makes of it. The first is in
    // the unit of the file, the second in dots per inch.
    const auto handMadeResolutionOf = [&](const CHandMadeTiff::CField& x, uint32_t unit) {
        const CTags tags{{TIFFTAG_XRESOLUTION, x}, {TIFFTAG_RESOLUTIONUNIT, Shorts({unit})}};
        const CUnicodeString name = m_folder.Write("pages.tif", SmallPage.With(tags).ToBytes());
        float libTiffDots = 0;
        TIFF* const file = TIFFOpen(m_path.c_str(), "r");
        TIFFGetField(file, TIFFTAG_XRESOLUTION, &libTiffDots);
        TIFFClose(file);
        return std::pair(libTiffDots, CImageFile::Open(name)->Layout().Resolution.X);
    };
    // The numerator is above INT32_MAX, so read as signed it would be negative. Read as unsigned,
    // the fraction is 2400.
    EXPECT_EQ(handMadeResolutionOf(Fraction(2'400'000'000, 1'000'000), RESUNIT_INCH),
              std::pair(2400.0f, rational(2400)));
    // 400 dots per centimetre are 400 * 2.54 = 1016 per inch; libtiff leaves the 400 as it is.
    EXPECT_EQ(handMadeResolutionOf(Fraction(4'000'000'000, 10'000'000), RESUNIT_CENTIMETER),
              std::pair(400.0f, rational(1016)));
    EXPECT_EQ(ErrorKeyOf([&] { handMadeResolutionOf(Fraction(4'294'967'295, 1), RESUNIT_INCH); }),
              "ERR_TSL32_INCORRECT_RESOLUTION");
}

// The two tags number their kinds differently: 2 is a page of a document in the newer tag but a
// reduced image in the older one. The older tag's page is 3, so testing its bits like those of the
// newer tag would go wrong.
TEST_F(TiffFile, PreviewsAndMasksAreAuxiliary)
{
    const auto isAuxiliary = [&](int tag, uint32_t value) {
        return Open(SmallPage.With({{tag, Shorts({value})}}).ToBytes())->IsAuxiliaryPage();
    };
    EXPECT_TRUE(isAuxiliary(TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE));
    EXPECT_TRUE(isAuxiliary(TIFFTAG_SUBFILETYPE, FILETYPE_MASK));
    EXPECT_TRUE(isAuxiliary(TIFFTAG_OSUBFILETYPE, OFILETYPE_REDUCEDIMAGE));
    EXPECT_FALSE(isAuxiliary(TIFFTAG_SUBFILETYPE, FILETYPE_PAGE));
    EXPECT_FALSE(isAuxiliary(TIFFTAG_OSUBFILETYPE, OFILETYPE_PAGE));
}

TEST_F(TiffFile, EntriesCannotAskForMoreThanTheFileHolds)
{
    // The first entries get the lowest tags, and then other counts.
    const Bytes sound = SmallPage.With({{1, Longs({0, 0})}, {2, Longs({0, 0})}, {3, Longs({0, 0})}}).ToBytes();
    // Overwrites the counts of the first entries and leaves the file's size alone, so the entries
    // claim more values than were written for them.
    const auto errorOf = [&](size_t entries, uint32_t count) {
        Bytes file = sound;
        for (size_t i = 0; i < entries; ++i)
            StoreInteger<uint32_t>(file, FirstEntry + i * EntryBytes + 4, count);
        return ErrorOf(file);
    };
    // 800 longs are 3200 bytes. Two such entries pass and three do not, although each is
    // acceptable by itself, so the sum over the entries is limited as well as the single entry.
    EXPECT_EQ(errorOf(2, 800), "");
    EXPECT_EQ(errorOf(3, 800), InvalidTiff);
    EXPECT_EQ(errorOf(1, 1000), InvalidTiff);
    // Four times this count is 2^32 + 4, which would wrap to a harmless 4 in 32 bits.
    EXPECT_EQ(errorOf(1, 0x40000001), InvalidTiff);
}

TEST_F(TiffFile, BrokenChainIsInvalid)
{
    AddPages({1, 2, 3, 4, 5});
    const Bytes sound = m_folder.Read("pages.tif");
    // Collects the position of every link, from the one in the header to the one of the last page,
    // which holds zero. Five pages give six links.
    std::vector<size_t> links{4};
    while (LoadInteger<uint32_t>(sound, links.back()) != 0)
        links.push_back(FindNextLink(sound, links.back()));

    // Makes the last page lead back to each page in turn, itself included. Opening the first page
    // must already notice, so it has to follow the whole chain.
    for (size_t page = 0; page < 5; ++page) {
        Bytes loop = sound;
        StoreInteger<uint32_t>(loop, links.back(), LoadInteger<uint32_t>(sound, links[page]));
        EXPECT_EQ(ErrorOf(loop), InvalidTiff);
    }
    // Cuts the file just before the last link, so the chain can't be followed to its end. The
    // header after it leads to no directory at all.
    EXPECT_EQ(ErrorOf(Bytes(sound.begin(), sound.begin() + links.back())), InvalidTiff);
    EXPECT_EQ(ErrorOf({'I', 'I', 42, 0, 0, 0, 0, 0}), InvalidTiff);
}

TEST_F(TiffFile, LibTiffReadsAppendedPagesInEitherByteOrder)
{
    AddPages({10, 20, 30});
    EXPECT_EQ(ReadWithLibTiff(m_path), PagesOfWidths({10, 20, 30}));
    EXPECT_EQ(CImageFile::Open(m_name)->Layout().Resolution, CResolution(200, 201));

    // Starts again with a big-endian file. The appended pages must take on its byte order, as a
    // TIFF file has one order throughout.
    WriteWithLibTiff(m_path, PagesOfWidths({10, 20}), {.ByteOrder = std::endian::big});
    AddPages({30, 40});
    EXPECT_EQ(ReadWithLibTiff(m_path), PagesOfWidths({10, 20, 30, 40}));
}

TEST_F(TiffFile, PageThatIsNotFinishedLeavesTheOthersAsTheyWere)
{
    AddPages({10, 20});
    const auto writeTooFewLines = [&] {
        // Announces 6 lines, but PageOfWidth gives 5, so finishing the page fails.
        const auto page = StartPage(30, 6);
        RunSink(page->CreateWritePump(), ToRLE(PageOfWidth(30)));
    };
    EXPECT_EQ(ErrorKeyOf(writeTooFewLines), "ERR_ASSERTION");
    // With an unknown height there is no number of lines to miss, so a page without lines raises
    // no error, yet it must not be added either.
    RunSink(StartPage(30, UnknownHeight)->CreateWritePump(), {});
    EXPECT_THAT(GetPageWidths(m_name), ElementsAre(10, 20));

    // Shows that the chain still ends properly after the two abandoned pages, so a new page
    // follows the one of width 20.
    AddPages({40});
    EXPECT_EQ(ReadWithLibTiff(m_path), PagesOfWidths({10, 20, 40}));
}

TEST_F(TiffFile, PageBeyondWhatOffsetsCanAddressIsAFileError)
{
    AddPages({10});
    // Grows the file to 16 bytes short of 4 GiB. The first page stays readable, but a new one
    // would lie beyond what 32-bit offsets reach.
    std::filesystem::resize_file(m_path, 0xFFFFFFF0);
    EXPECT_EQ(ErrorKeyOf([&] { AddPages({20}); }), "ERR_FILE");
    EXPECT_THAT(GetPageWidths(m_name), ElementsAre(10));
}

TEST_F(TiffFile, SwapsAPageWithTheFirst)
{
    WriteWithLibTiff(m_path, PagesOfWidths({1, 2, 3, 4}), {.ByteOrder = std::endian::big});
    // Opens the file anew for each swap, so each result builds on the one before. Indexes count
    // from 0, and one outside the file gives false and changes nothing.
    const auto swap = [&](int index) { return CImageFile::Open(m_name)->SwapPageWithFirst(index); };
    EXPECT_TRUE(swap(0));
    EXPECT_FALSE(swap(4));
    EXPECT_FALSE(swap(-1));
    EXPECT_THAT(GetPageWidths(m_name), ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(swap(1));
    EXPECT_THAT(GetPageWidths(m_name), ElementsAre(2, 1, 3, 4));
    EXPECT_TRUE(swap(2));
    EXPECT_THAT(GetPageWidths(m_name), ElementsAre(3, 1, 2, 4));
    EXPECT_TRUE(swap(3));
    EXPECT_EQ(ReadWithLibTiff(m_path), PagesOfWidths({4, 1, 2, 3}));
}

TEST_F(TiffFile, RewrittenDirectoryCarriesItsTagsAndKeepsItsPlaceAndPixels)
{
    const Bytes record = RandomBytes(96, 1);
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        WriteWithLibTiff(m_path, PagesOfWidths({8, 16, 24}),
                         {.Photometric = PHOTOMETRIC_MINISBLACK, .ByteOrder = order});
        // Takes the middle page, so that both the link to it and its own link to the next page
        // have to survive the rewriting.
        auto page = CImageFile::Open(m_name)->OpenNextPage();
        const Bytes lines = RunSource(page->CreateReadPipe());
        // The page was opened for reading, so it is reopened before its tags are changed. The
        // changes are expected in the file after WriteDirectory.
        AsTiff(page).ReopenForUpdate();
        AsTiff(page).SetTag(TiffFieldType::RawBytes, PrivateTag, record);
        AsTiff(page).SetTag(TiffFieldType::Ascii, PrivateTag + 1, Bytes{'o', 'l', 'd', 'e', 'r'});
        // Setting a tag again replaces its value, even with a shorter one.
        AsTiff(page).SetTag(TiffFieldType::Ascii, PrivateTag + 1, Bytes{'a', 'b'});
        AsTiff(page).SetTag(TiffFieldType::Short, PrivateTag + 2, Bytes{1, 2});
        AsTiff(page).SetTag(TiffFieldType::Rational, PrivateTag + 3, Bytes{1, 0, 0, 0, 2, 0, 0, 0});
        AsTiff(page).SetTag(TiffFieldType::Short, PrivateTag + 4, Bytes(6));
        AsTiff(page).SetResolution({100, 150});
        AsTiff(page).WriteDirectory();

        EXPECT_THAT(GetPageWidths(m_name), ElementsAre(8, 16, 24));
        page = CImageFile::Open(m_name)->OpenNextPage();
        EXPECT_EQ(RunSource(page->CreateReadPipe()), lines);
        EXPECT_EQ(page->Layout().Resolution, CResolution(100, 150));

        const auto get = [&](uint16_t tag) {
            TiffFieldType type{};
            // Filled with 9s, so that bytes which GetTag leaves alone can be told from those it
            // writes.
            Bytes buffer(5, 9);
            const int size = AsTiff(page).GetTag(tag, type, buffer);
            return std::tuple(size, int{ToNumber(type)}, buffer);
        };
        // The size is that of the whole value, 96, though the buffer has room for its first 5
        // bytes. A caller can learn from it how much room is needed.
        EXPECT_EQ(get(PrivateTag), std::tuple(96, 7, Bytes(record.begin(), record.begin() + 5)));
        EXPECT_EQ(get(PrivateTag + 1), std::tuple(3, 2, Bytes{'a', 'b', 9, 9, 9}));
        EXPECT_EQ(get(PrivateTag + 2), std::tuple(2, 3, Bytes{1, 2, 9, 9, 9}));
        EXPECT_EQ(get(PrivateTag + 3), std::tuple(8, 5, Bytes{1, 0, 0, 0, 2}));
        // Six bytes of type Short are three values. Setting them is accepted, but reading them
        // back is an error, unlike the single Short above.
        EXPECT_EQ(ErrorKeyOf([&] { get(PrivateTag + 4); }), InvalidTiff);
        // An absent tag is no error: the size is 0, and the type and the buffer stay as they were.
        EXPECT_EQ(get(PrivateTag + 5), std::tuple(0, 0, Bytes(5, 9)));
    }
}

TEST_F(TiffFile, RewrittenResolutionIsInInches)
{
    auto page = Open(
        SmallPage.With({{TIFFTAG_XRESOLUTION, Fraction(40, 1)}, {TIFFTAG_RESOLUTIONUNIT, Shorts({RESUNIT_CENTIMETER})}})
            .ToBytes());
    AsTiff(page).ReopenForUpdate();
    AsTiff(page).WriteDirectory();
    // 40 dots per centimetre are 101.6 per inch, rounded to 102. The unit must be rewritten with
    // the number: 102 still marked as per centimetre would be read as 259. The vertical
    // resolution, which was not given, is the default of 300.
    EXPECT_EQ(CImageFile::Open(m_name)->Layout().Resolution, CResolution(102, 300));
}

} // namespace
