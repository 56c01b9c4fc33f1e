/*
 * Takes pages through preparation, rendering, turning, saving and reopening at the limits of size,
 * resolution, page count and file naming. A parameterized suite runs a table of extreme pages
 * through one shared round trip, in black and white, gray and color. The other tests build the
 * input for one limit each, and expect either the exact picture back or an error, with no new file
 * left in the scratch folder. Large pages are written as run-length lines and compared in that
 * form, so the same helpers make the input and the expected output.
 */
#include "PageFixtures.h"
#include "RLELine.h"
#include "RobustnessTest.h"

#include <climits>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

using enum ImageType;

namespace {

using Limits = CRobustnessTest;

// With the dust left in place, an upright page comes back as it was.
constexpr PrepareImageFlags Preparation =
    (FullPreparation & ~PrepareImageFlags::FilterDust) | PrepareImageFlags::UseBlackSquares;

// Of the samples of a page that has been through JPEG a few times.
constexpr double JpegTolerance = 8;

// The same key is expected whether the size is exceeded in preparing, deskewing, zooming, saving
// or modifying.
constexpr const char* TooLarge = "ERR_MORVL_CANT_PREPARE_IMAGE";

// Each row starts one pixel further or back, so every run is a single pixel long. A row of 501
// pixels has 251 black ones when y is even and 250 when it is odd.
CPixels Checkerboard(int width, int height)
{
    CPixels page(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = y % 2; x < width; x += 2)
            page.At(x, y) = CPixels::Black;
    }
    return page;
}

// Black in its first third, so that a turn shows.
CPixels Strip(int width, int height)
{
    CPixels page(width, height);
    // Rounded up, so that the smallest page still has a black pixel: a side of 1 gives (1 + 2) / 3
    // = 1, and a side of 8 gives 3.
    page.Fill({0, 0, (width + 2) / 3, (height + 2) / 3}, CPixels::Black);
    return page;
}

// Holds a function instead of the pixels, so that a test makes only its own page, and only when it
// runs.
struct CExtremePage {
    const char* Name;
    CPixels (*Make)();
    int Resolution = 300;
};

// GoogleTest finds this by the argument's type, and PrintToStringParamName makes the test's name
// from it. The names must therefore be unique and have only letters, digits and underscores.
void PrintTo(const CExtremePage& page, std::ostream* stream)
{
    *stream << page.Name;
}

// A width of 501 is no multiple of 8, so at one bit a pixel each row ends inside a byte, after 62
// full bytes and 5 bits.
constexpr CExtremePage ExtremePages[] = {
    {"OnePixel", [] { return Strip(1, 1); }},
    {"LongestRow", [] { return Strip(MaxImageSize, 1); }},
    {"LongestColumn", [] { return Strip(1, MaxImageSize); }},
    {"Checkerboard", [] { return Checkerboard(501, 400); }},
    {"WidestCheckerboard", [] { return Checkerboard(MaxImageSize, 9); }},
    {"TallestCheckerboard", [] { return Checkerboard(9, MaxImageSize); }},
    {"AllBlack", [] { return CPixels(501, 400, 1, CPixels::Black); }},
    {"AllWhite", [] { return CPixels(501, 400); }},
    {"OneDpi", [] { return TextPage(501, 400); }, 1},
    {"OnePixelAtOneDpi", [] { return Strip(1, 1); }, 1},
    {"LongestRowAtOneDpi", [] { return Strip(MaxImageSize, 1); }, 1},
    {"HighestDpi", [] { return TextPage(501, 400); }, 9600},
    {"OnePixelAtHighestDpi", [] { return Strip(1, 1); }, 9600},
    {"LongestRowAtHighestDpi", [] { return Strip(MaxImageSize, 1); }, 9600},
};

class Extremes : public CRobustnessTest, public testing::WithParamInterface<CExtremePage> {
protected:
    // Prepares, opens, renders, turns, saves and reopens the page.
    void ExpectToSurvive(const CPixels& page, double tolerance);
};

void Extremes::ExpectToSurvive(const CPixels& page, double tolerance)
{
    const int resolution = GetParam().Resolution;
    const CUnicodeString name = PreparePage(page, m_folder.Name("page.tif"), Preparation, {resolution, resolution});
    auto document = OpenDocument(name);
    EXPECT_EQ(document->GetImage(Bilevel)->GetXResolution(), resolution);
    EXPECT_LE(MeanDifference(Render(*document.Get(), DeskewedColor), page), tolerance);
    const CPixels bilevel = Render(*document.Get(), DeskewedBilevel);
    const CSize preview = Render(*document.Get(), Preview).Size();
    // The preview's longer side is 100 pixels, but a smaller page is not enlarged: 501 by 400
    // gives 100, and a single pixel gives 1.
    EXPECT_EQ(std::max(preview.cx, preview.cy), std::min(std::max(page.Width, page.Height), 100));

    document->Transform(ImageRotation::Right, TransformFlags::None);
    document->Save();
    // Opened anew, so that the checks below see what was saved and not what the old document held
    // in memory.
    document = OpenDocument(name);
    // The black and white picture from before the turn is the reference, because a gray or color
    // page has no other one to compare with.
    EXPECT_EQ(Render(*document.Get()), Turned(bilevel, ImageRotation::Right));
    EXPECT_LE(MeanDifference(Render(*document.Get(), Color), Turned(page, ImageRotation::Right)), tolerance);
    EXPECT_EQ(Render(*document.Get(), Preview).Size(), (CSize{preview.cy, preview.cx}));
}

TEST_P(Extremes, WorkInBlackAndWhite)
{
    ExpectToSurvive(GetParam().Make(), 0);
}

TEST_P(Extremes, WorkInGray)
{
    ExpectToSurvive(ScannedPage(GetParam().Make(), 1), JpegTolerance);
}

TEST_P(Extremes, WorkInColor)
{
    ExpectToSurvive(ScannedPage(GetParam().Make(), ColorPixelBytes), JpegTolerance);
}

INSTANTIATE_TEST_SUITE_P(, Extremes, testing::ValuesIn(ExtremePages), testing::PrintToStringParamName());

// The run-length lines of the largest page. No two boxes may share a line.
Bytes DrawLargestPage(const std::vector<CRect>& boxes)
{
    std::vector<CRun> runs;
    for (int y = 0; y < MaxImageSize; ++y) {
        for (const CRect& box : boxes) {
            if (box.top <= y && y < box.bottom)
                runs.push_back(MakeRun(box.left, box.right));
        }
        // A line without a box is the terminator alone. Leaving it out would move all later lines
        // up.
        runs.push_back(RLETerminator);
    }
    const auto* const bytes = reinterpret_cast<const uint8_t*>(runs.data());
    return {bytes, bytes + runs.size() * RunBytes};
}

Bytes TransferLines(IImage& image)
{
    CLinesCollector collector;
    image.TransferRLELines({CRect::OfSize(SizeOf(image))}, {}, 0, TransferFlags::None, &collector);
    return collector.Lines;
}

// No byte count is passed on, so the lines must hold size.cy terminated lines.
void PrepareLines(const Bytes& lines, CSize size, const CUnicodeString& target, PrepareImageFlags flags)
{
    const MemoryImageDescription description{.Kind = MemoryImageKind::RunLength,
                                             .Width = size.cx,
                                             .Height = size.cy,
                                             .XResolution = 300,
                                             .YResolution = 300};
    TopObject()->PrepareMemoryImageToFile(&description, target, NewMode(flags).Get(), lines.data());
}

TEST_F(Limits, TheLargestPageIsPreparedTurnedAndRendered)
{
    constexpr int Size = MaxImageSize;
    const std::vector<CRect> boxes{{0, 0, 7, 5}, {1000, 300, 30000, 20000}, {Size - 3, Size - 9, Size, Size}};
    std::vector<CRect> turnedBoxes;
    // A right turn takes the row y to the column Size - 1 - y, so {0, 0, 7, 5} becomes {Size - 5,
    // 0, Size, 7}. The boxes share no columns either, so the turned ones share no lines, as
    // DrawLargestPage needs.
    for (const CRect& box : boxes)
        turnedBoxes.push_back({Size - box.bottom, box.left, Size - box.top, box.right});

    PrepareLines(DrawLargestPage(boxes), {Size, Size}, m_folder.Name("page.tif"), Preparation);
    const auto document = OpenDocument(m_folder.Name("page.tif"));
    EXPECT_TRUE(TransferLines(*document->GetImage(DeskewedBilevel)) == DrawLargestPage(boxes));

    document->Transform(ImageRotation::Right, TransformFlags::None);
    document->Save();
    IImage& image = *document->GetImage(Bilevel);
    EXPECT_TRUE(TransferLines(image) == DrawLargestPage(turnedBoxes));

    CPixels corner(20, 10);
    // The third box turns into {0, Size - 3, 9, Size}. The cut starts at the row Size - 10, so the
    // box starts at its row 7.
    corner.Fill({0, 7, 9, 10}, CPixels::Black);
    EXPECT_EQ(Render(image, {.Cut = {{0, Size - 10, 20, Size}}}), corner);

    for (const CPixels& small : {Render(image, {.Zoom = rational(100, Size)}), Render(*document.Get(), Preview)}) {
        EXPECT_EQ(small.Size(), (CSize{100, 100}));
        // The second box, once turned, spans the columns from Size - 20000 to Size - 300. The
        // pixel at 60 percent of the width is expected inside it, the one at 20 percent to its
        // left.
        EXPECT_TRUE(small.IsBlack(60, 50) && !small.IsBlack(20, 50));
    }

    const CBitmapExt whole(image.DrawBitmap(nullptr, BitmapFlags::None, nullptr));
    DIBSECTION section;
    ASSERT_TRUE(GetObject(whole.get(), section));
    // In the last row the turned third box covers columns 0 to 8, so all eight bits of the first
    // byte are set. The offset is computed as ptrdiff_t, which keeps the product out of the range
    // of int.
    EXPECT_EQ(section.dsBm.bmBits[ptrdiff_t{section.dsBm.bmWidthBytes} * (Size - 1)], 0xFF);
}

TEST_F(Limits, APageThatDeskewingWouldMakeTooLargeGivesAnErrorAndNoFile)
{
    constexpr CSize Tile{1600, 500};
    const Bytes text = ToRLE(TextPage(Tile.cx, Tile.cy, 0.03));
    // The blank remainder comes first, and the whole tiles after it bring the height to exactly
    // MaxImageSize.
    Bytes lines = ToRLE(CPixels(Tile.cx, MaxImageSize % Tile.cy));
    for (int i = 0; i < MaxImageSize / Tile.cy; ++i)
        lines.insert(lines.end(), text.begin(), text.end());

    const CSize size{Tile.cx, MaxImageSize};
    const CUnicodeString name = m_folder.Name("page.tif");
    EXPECT_EQ(ErrorKeyOf([&] { PrepareLines(lines, size, name, Preparation); }), TooLarge);
    EXPECT_THAT(m_folder.Files(), IsEmpty());

    // When the skew is only measured, the page can be written. The error then comes when the
    // deskewed picture is asked for, and the one that is not deskewed must still be intact.
    PrepareLines(lines, size, name, PrepareImageFlags::MeasureSkew);
    const auto document = OpenDocument(name);
    EXPECT_EQ(ErrorKeyOf([&] { document->GetImage(DeskewedBilevel); }), TooLarge);
    EXPECT_TRUE(TransferLines(*document->GetImage(Bilevel)) == lines);
}

TEST_F(Limits, APageThatSquarePixelsWouldMakeTooLargeGivesAnErrorAndNoFile)
{
    // Square pixels need the coarser axis stretched to the finer one. At 100 by 200 the width
    // doubles to just over the limit; at 1 by 9600 a side of 8 pixels grows to 76800.
    const std::pair<CPixels, CSize> cases[] = {
        {Strip(MaxImageSize / 2 + 1, 2), {100, 200}},
        {Strip(8, 8), {1, 9600}},
        {ScannedPage(Strip(8, 8), 1), {1, 9600}},
        {ScannedPage(Strip(8, 8), ColorPixelBytes), {9600, 1}},
    };
    for (const auto& [page, resolution] : cases) {
        EXPECT_EQ(ErrorKeyOf([&] { PreparePage(page, m_folder.Name("page.tif"), Preparation, resolution); }), TooLarge);
        EXPECT_THAT(m_folder.Files(), IsEmpty());
    }
}

TEST_F(Limits, AZoomBeyondTheLimitGivesAnErrorAndNoFile)
{
    // The smallest size whose double exceeds the limit, whether that is even or odd: limits of 10
    // and 11 both give 6, and so 12.
    constexpr int Half = MaxImageSize / 2 + 1;
    const auto doubling = NewModification({.Zoom = 2});
    for (const CPixels& page : {Strip(Half, 2), Strip(2, Half), ScannedPage(Strip(2, Half), ColorPixelBytes)}) {
        const auto document = OpenPrepared(page);
        IImage& image = *document->GetImage(Color);
        for (const FileFormatCode format : {FileFormatCode::TiffColorJpeg, FileFormatCode::PngGray}) {
            EXPECT_EQ(ErrorKeyOf([&] { image.SaveToFile(m_folder.Name("large"), format, doubling.Get(), 0); }),
                      TooLarge);
        }
        EXPECT_EQ(ErrorKeyOf([&] { Render(image, {.Zoom = 2}); }), TooLarge);
        EXPECT_EQ(ErrorKeyOf([&] { document->Modify(doubling.Get()); }), TooLarge);
        // A refused change must leave the document as if it had not been asked for.
        EXPECT_FALSE(document->IsModified());
        EXPECT_THAT(m_folder.Files(), ElementsAre("page.tif"));
    }
}

// Its one black pixel tells the number.
CPixels NumberedPage(int number)
{
    // 40 by 25 gives 1000 pixels, one for each page, so the number must stay below 1000.
    CPixels page(40, 25);
    page.Samples.at(number) = CPixels::Black;
    return page;
}

TEST_F(Limits, AFileOfAThousandPagesIsWrittenListedAndPrepared)
{
    constexpr int PageCount = IsSanitized ? 200 : 1000;
    const CUnicodeString book = m_folder.Name("book.tif");
    KestComPtr<IMultipageImageWriter> writer;
    TopObject()->CreateMultipageImageWriter(book, FileFormatCode::TiffBilevelCcittT6, writer.Out());
    for (int i = 0; i < PageCount; ++i) {
        const CMemoryPage page(NumberedPage(i), ImageColorType::RLE);
        writer->AddPage(NewLightDocument(page)->GetImage(Bilevel));
    }
    // The writer is still alive here, so the file must be readable without its being released.
    EXPECT_THAT(ReadTiffDirectories(m_folder.Path("book.tif")), SizeIs(PageCount));

    CArray<PageInfoRecord> records;
    TopObject()->GetImageFilePagesInfo(book, records);
    EXPECT_EQ(records.Size(), PageCount);

    const CArray<CUnicodeString> names = PreparePages(book, m_folder.Name(), PrepareImageFlags::MeasureSkew);
    // Stops the test on a mismatch, since the loop below indexes the names up to PageCount.
    ASSERT_EQ(names.Size(), PageCount);
    for (int i = 0; i < PageCount; ++i)
        ASSERT_EQ(Render(*OpenDocument(names[i]).Get()), NumberedPage(i));
    RemoveFiles();
}

// Takes a page through every operation that names a file, or makes a temporary one.
void ExpectToWorkIn(const std::string& folder, const std::string& fileName)
{
    const CPixels page = TextPage(300, 200);
    const CUnicodeString name = ToUnicode(folder + '/' + fileName);
    WriteTiffPage(name, page, ImageColorType::Bitmap);
    // Mode 0740 is unlike what a new file usually gets, so a replaced file that lost its
    // permissions shows.
    const auto permissions = std::filesystem::perms::owner_all | std::filesystem::perms::group_read;
    std::filesystem::permissions(folder + '/' + fileName, permissions);

    const CUnicodeString prepared = PreparePages(name, ToUnicode(folder), Preparation).First();
    EXPECT_EQ(Render(*OpenDocument(prepared).Get()), page);

    auto document = ImportDocument(name, Preparation);
    document->Transform(ImageRotation::Left, TransformFlags::None);
    document->Save();
    document = OpenDocument(name);
    EXPECT_EQ(Render(*document.Get()), Turned(page, ImageRotation::Left));
    document = nullptr;

    OpenDocument(prepared)->GetImage(Bilevel)->SaveToFile(name, FileFormatCode::PngBilevel, nullptr, 0);
    EXPECT_EQ(ReadTiffPage(name), page);
    EXPECT_EQ(std::filesystem::status(folder + '/' + fileName).permissions(), permissions);
    // The named file and the prepared one. A temporary file left behind would be a third.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder)), 2);
    std::filesystem::remove(ToUtf8(prepared));
}

TEST_F(Limits, NamesMayHaveSpacesAndAnyLetters)
{
    const std::string tempFolder = m_folder.Path("временная папка");
    std::filesystem::create_directory(tempFolder);
    setenv("TMPDIR", tempFolder.c_str(), 1);
    KeepTempFilesOnDisk();

    // The clef takes two UTF-16 units, and %s would show if a name were used as a format. The last
    // name is as long as a name may be, so no temporary name can be made by adding to it.
    for (const std::string& name :
         {std::string(" a page .tif"), std::string("Größe страница 頁 𝄞 %s"), std::string(NAME_MAX, 'n')}) {
        SCOPED_TRACE(name);
        std::filesystem::create_directory(m_folder.Path(name));
        ExpectToWorkIn(m_folder.Path(name), name);
    }
    EXPECT_THAT(TempFiles(), IsEmpty());
}

// A rename cannot cross file systems, so a file made in the temporary folder cannot reach its
// place by that alone.
TEST_F(Limits, TheTemporaryFolderMayLieOnAnotherFileSystem)
{
    if (!MoveTempFolderAway())
        GTEST_SKIP() << "There is no second file system.";
    KeepTempFilesOnDisk();
    ExpectToWorkIn(m_folder.Path(), "page.tif");
}

} // namespace
