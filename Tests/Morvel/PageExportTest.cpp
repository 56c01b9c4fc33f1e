/*
 * Exports synthetic pages to target.tif and compares its pages, private tags and parameter record
 * with what the settings call for. The fixture has three ways in: a page read from source.tif, a
 * pair of pages from that file, and a stream of lines whose height may be unknown. Several tests
 * send one picture down more than one of these ways and expect the same result. ExportSource takes
 * whatever source.tif holds at the time, so a test has to write it first, and the checks read the
 * target that the latest successful export left.
 */
#include "PageExport.h"

#include "JpegCodings.h"
#include "JpegStreams.h"
#include "PageFiles.h"
#include "PageFixtures.h"
#include "PumpRuns.h"
#include "RLELine.h"
#include "Scratch.h"
#include "StartedLibrary.h"

#include <cmath>
#include <gmock/gmock.h>
#include <numbers>
#include <tiffio.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Flags = PrepareImageFlags;
using Type = ImageColorType;

// Deskewing and dust filtering work from measurements, so the tests that expect a correction ask
// for the matching measurement too.
constexpr Flags Measure = Flags::MeasureSkew | Flags::MeasureDust;
constexpr std::array Rotations{ImageRotation::None, ImageRotation::Right, ImageRotation::Left, ImageRotation::Down};

CExportSettings Settings(Flags flags, ImageRotation rotation = ImageRotation::None,
                         const CResolution& resolution = DefaultResolution)
{
    // The pair 60 by 40 is the box that a preview has to fit, and the expected preview sizes below
    // follow from it. The empty last value is Source, which one test fills in.
    return {flags, rotation, resolution, 150, {60, 40}, std::nullopt};
}

CPixels AsScanned(const CPixels& bilevel, Type type)
{
    // A bilevel type takes the page as it is. The others get a simulated scan of it, with three
    // samples per pixel for colour and one for grey.
    return IsBilevelColorType(type) ? bilevel : ScannedPage(bilevel, IsColorColorType(type) ? 3 : 1);
}

// No turn or mirror leaves it alike, and it comes through JPEG nearly as it was.
CPixels LopsidedPage()
{
    // Both sides and all edges of the black areas are multiples of 8, the side of a JPEG block.
    // Each block is therefore of one colour, also after a turn or a mirroring, and loses little in
    // coding.
    CPixels page(48, 32);
    page.Fill({0, 0, 24, 8}, CPixels::Black);
    page.Fill({0, 0, 8, 16}, CPixels::Black);
    return page;
}

CPixels Transformed(CPixels page, Flags flags, ImageRotation rotation)
{
    // The mirroring has to come before the turn, because a quarter turn and a mirroring give
    // another picture when they are exchanged. The inversion changes only the values and could
    // stand anywhere.
    page = Turned(HasAll(flags, Flags::Mirror) ? Mirrored(page) : page, rotation);
    return HasAll(flags, Flags::Invert) ? Inverted(page) : page;
}

// Its lines end in an exception.
class CFailingSourcePump : public CBytesSourcePump {
public:
    using CBytesSourcePump::CBytesSourcePump;

    ProcessResult Process() override
    {
        // The lines go through the base class first and only its Finished is replaced by the
        // error, so an export has already taken in data when it fails.
        const ProcessResult result = CBytesSourcePump::Process();
        if (result == ProcessResult::Finished)
            GenCheck(NORESOURCE);
        return result;
    }
};

// While it lives, the temporary folder is one that does not exist, so that making a temporary file there fails.
class CMissingTempFolder {
public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv need
    // not stay valid after the variable is changed.
    explicit CMissingTempFolder(const std::string& path)
        : m_previous(std::getenv("TMPDIR"))
    {
        setenv("TMPDIR", path.c_str(), 1);
    }
    // A copy would put the variable back a second time when it is destroyed, so copying is ruled
    // out.
    CMissingTempFolder(const CMissingTempFolder&) = delete;
    CMissingTempFolder& operator=(const CMissingTempFolder&) = delete;
    ~CMissingTempFolder() { setenv("TMPDIR", m_previous.c_str(), 1); }

private:
    std::string m_previous;
};

class PageExport : public testing::Test {
protected:
    // Runs after every test, including those in which the export fails: no temporary file may be
    // left, and the folder may hold nothing but .tif files. The folder itself is still there,
    // because members are destroyed after this body.
    ~PageExport() override
    {
        EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
        EXPECT_THAT(m_folder.Files(), testing::Each(testing::EndsWith(".tif")));
    }

    void ExportSource(const CExportSettings& settings) { ExportPage(*CImageFile::Open(m_source), m_target, settings); }

    void Export(const CPixels& page, Type type, const CExportSettings& settings)
    {
        WriteTiffPage(m_source, page, type);
        ExportSource(settings);
    }

    // The order in the source file counts: the black-and-white page is written first and the grey
    // one appended, and they come back as First and Second.
    void ExportPair(const CPixels& bilevel, const CPixels& gray, const CExportSettings& settings)
    {
        WriteTiffPage(m_source, bilevel, Type::RLE);
        AppendTiffPage(m_source, gray, Type::Gray8);
        const CImageFilePages pages = OpenImageFilePages(m_source);
        ExportPagePair(*pages.First, *pages.Second, m_target, settings);
    }

    // Nothing is written to source.tif here. The exporter gets only a pump, the width and a
    // height, which may be UnknownHeight, so it cannot go back to a file for the lines.
    void ExportStream(const CPixels& page, Type type, int height, const CExportSettings& settings)
    {
        ExportPumpToFile(std::make_unique<CBytesSourcePump>(ToLines(page, type), 5000), type, {page.Width, height},
                         m_target, settings);
    }

    std::vector<CTiffDirectory> Directories() const { return ReadTiffDirectories(m_folder.Path("target.tif")); }

    // The target's pages in words, as libtiff sees them.
    std::vector<std::string> Pages() const
    {
        std::vector<std::string> pages;
        for (const CTiffDirectory& page : Directories()) {
            // A compression outside this table makes at() throw, which fails the test. The JPEG
            // pages are expected under the old TIFF code for JPEG, not the newer one.
            const std::map<int, const char*> compressions{
                {COMPRESSION_NONE, "raw"}, {COMPRESSION_CCITTFAX4, "T.6"}, {COMPRESSION_OJPEG, "JPEG"}};
            // Gives for example "JPEG 75x150x3 74.75x150": compression, width, height and samples
            // per pixel, then the two resolutions. %g keeps a fraction of a dot visible.
            pages.emplace_back(Format("%s %dx%dx%d %gx%g%s", compressions.at(page.Compression), page.Size.cx,
                                      page.Size.cy, page.SamplesPerPixel, page.XResolution, page.YResolution,
                                      page.SubfileType == FILETYPE_REDUCEDIMAGE ? " preview" : ""));
            // In the expected lists below, 32951 is on the first page of every file, and 32939
            // joins it exactly where the file has more than one page.
            for (const auto& [tag, data] : page.PrivateTags)
                pages.back() += " #" + std::to_string(tag);
        }
        return pages;
    }

    CKestImageParameters Parameters() const
    {
        const CImageFilePages pages = OpenImageFilePages(m_target);
        // Every reading of the record also checks that the target is recognised as a prepared
        // file. A target with a single page is passed for both arguments.
        EXPECT_TRUE(IsPreparedImageFile(*pages.First, pages.SecondOrFirst(), ParametersRecord::Required));
        CKestImageParameters parameters;
        ReadParametersTag(*pages.First, parameters);
        return parameters;
    }

    // Has to be declared before the two names, which are made from it.
    CScratchFolder m_folder;
    CUnicodeString m_source = m_folder.Name("source.tif");
    CUnicodeString m_target = m_folder.Name("target.tif");
};

class PageDeskew : public PageExport, public testing::WithParamInterface<std::tuple<Type, double>> { };

} // namespace

TEST_F(PageExport, ABilevelPageWithoutWorkKeepsItsPixelsAndGetsTheDefaultRecord)
{
    const CPixels page = TextPage(300, 200);
    // None of these sets changes the page. Deskew and FilterDust come without their measurements,
    // and BilevelOnly finds no grey or colour page to leave out.
    for (const Flags flags : {Flags::None, Flags::UseBlackSquares, Flags::Deskew | Flags::FilterDust,
                              Flags::ExtraFilter | Flags::LimitResolution | Flags::BilevelOnly}) {
        Export(page, Type::RLE, Settings(flags));
        EXPECT_THAT(Pages(), ElementsAre("T.6 300x200x1 300x300 #32951"));
        EXPECT_EQ(ReadTiffPage(m_target), page);
        EXPECT_EQ(Parameters(), CKestImageParameters());
    }
}

TEST_F(PageExport, APreviewIsAGreyLastPage)
{
    CPixels page(300, 100);
    // The page shrinks fivefold to 60 by 20. The black ends at 152, so preview columns 0 to 29 are
    // fully black, and column 30 covers source columns 150 to 154, of which two are black. That
    // gives the two fifths expected below.
    page.Fill({0, 0, 152, 100}, CPixels::Black);
    Export(page, Type::RLE, Settings(Flags::AddPreview));
    EXPECT_THAT(Pages(), ElementsAre("T.6 300x100x1 300x300 #32939 #32951", "raw 60x20x1 60x60 preview"));

    CPixels preview(60, 20);
    preview.Fill({0, 0, 30, 20}, CPixels::Black);
    preview.Fill({30, 0, 31, 20}, CPixels::Black * 2 / 5);
    EXPECT_EQ(ReadTiffPage(m_target, 1), preview);
}

TEST_F(PageExport, AColourPageFollowsItsBlackAndWhiteCopy)
{
    const CPixels text = TextPage(600, 400);
    const CPixels scan = ScannedPage(text, 3);
    CExportSettings settings = Settings(Measure | Flags::AddPreview);
    // Among the tests that list private tags, only this one fills in Source, and only its list has
    // 32310.
    settings.Source.emplace();
    Export(scan, Type::RGB, settings);

    EXPECT_THAT(Pages(), ElementsAre("T.6 600x400x1 300x300 #32310 #32939 #32951", "JPEG 600x400x3 300x300",
                                     "raw 60x40x1 30x30 preview"));
    EXPECT_LT(MeanDifference(ReadTiffPage(m_target, 0), text), 10);
    EXPECT_LT(MeanDifference(ReadTiffPage(m_target, 1), scan), 6);
    const CKestImageParameters parameters = Parameters();
    EXPECT_EQ(ToNumber(parameters.Flags), 0x11u);
    EXPECT_EQ(parameters.SourceInformation.data(), TestSourceInformation);
    EXPECT_THAT(parameters.LongestLine, testing::AllOf(testing::Gt(10), testing::Lt(300)));

    const CPixels copy = ReadTiffPage(m_target);
    // The same source without measurements and without its colour page has to give the identical
    // black-and-white copy, so neither setting may influence how the copy is made.
    ExportSource(Settings(Flags::BilevelOnly));
    EXPECT_THAT(Pages(), ElementsAre("T.6 600x400x1 300x300 #32951"));
    EXPECT_EQ(ReadTiffPage(m_target), copy);
}

TEST_F(PageExport, ALongSourceInformationIsCutWithAWarning)
{
    const std::string warning =
        "Morvel: WARNING: SourceInformation of CKestImageParameters too long. Truncated to '63' characters.\r\n";
    // 63 characters just fit and give no warning, while 64 are cut to 63 and give one.
    for (const size_t length : {63, 64}) {
        InitializeMorvel(TestComponentName, std::string(length, 'x'), false);
        // Dust is measured because an export that measures nothing writes only the default record,
        // as the first test shows.
        const std::string log =
            CaptureImageFileLog([&] { Export(CPixels(1, 1), Type::RLE, Settings(Flags::MeasureDust)); });
        // The usual start has to wait until the export is done, since the export takes the long
        // text from the running library.
        StartLibraryForTests();
        EXPECT_EQ(Parameters().SourceInformation.data(), std::string(63, 'x'));
        EXPECT_EQ(log.find(warning) != std::string::npos, length == 64) << log;
    }
}

TEST_F(PageExport, TheBlackAndWhitePageGetsSquarePixels)
{
    const CPixels page(120, 60);
    // The black-and-white source goes down to the lower resolution, so 120 by 60 becomes 60 by 60
    // at 150 dpi. The copy made from a grey page goes up to the higher one and becomes 120 by 120
    // at 300, while the grey page keeps its uneven pixels.
    const CExportSettings settings = Settings(Flags::None, ImageRotation::None, {300, 150});
    Export(page, Type::RLE, settings);
    EXPECT_THAT(Pages(), ElementsAre("T.6 60x60x1 150x150 #32951"));
    Export(page, Type::Gray8, settings);
    EXPECT_THAT(Pages(), ElementsAre("T.6 120x120x1 300x300 #32939 #32951", "JPEG 120x60x1 300x150"));
    ExportPair(page, CPixels(60, 20), settings);
    // The grey page's resolution follows from the size it shares with the other page: 120 pixels
    // at 300 dpi are 0.4 inch, so 60 pixels give 150 dpi, and 20 lines over the same 0.4 inch give
    // 50.
    EXPECT_THAT(Pages(), ElementsAre("T.6 60x60x1 150x150 #32939 #32951", "JPEG 60x20x1 150x50"));
}

TEST_F(PageExport, AQuarterTurnExchangesTheResolutionsUnlessTheyAreImposed)
{
    // 204 by 98 pixels at 204 by 98 dpi are one inch each way, so a resolution that is exchanged
    // wrongly shows at once in the expected sizes.
    const CPixels inchSquare(204, 98);
    const CExportSettings own = Settings(Flags::None, ImageRotation::Right, {204, 98});
    // An imposed resolution describes the page after the turn. It is given here already exchanged
    // and must not be exchanged again, so both settings lead to the same file.
    const CExportSettings imposed = Settings(Flags::ImposeResolution, ImageRotation::Left, {98, 204});
    const auto isSquare = ElementsAre("T.6 204x204x1 204x204 #32939 #32951", "JPEG 98x204x1 98x204");
    for (const CExportSettings& settings : {own, imposed}) {
        Export(inchSquare, Type::Gray8, settings);
        EXPECT_THAT(Pages(), isSquare);
        ExportPair(inchSquare, inchSquare, settings);
        EXPECT_THAT(Pages(), isSquare);
        ExportStream(inchSquare, Type::Gray8, UnknownHeight, settings);
        EXPECT_THAT(Pages(), isSquare);
        ExportStream(inchSquare, Type::RLE, 98, settings);
        // Unlike the 300 by 150 dpi page of the previous test, which goes down to 150, this
        // black-and-white page goes up to 204 and not down to 98.
        EXPECT_THAT(Pages(), ElementsAre("T.6 204x204x1 204x204 #32951"));
    }
}

TEST_F(PageExport, TheLimitHalvesTheColourPageButNotItsCopy)
{
    // The higher resolution decides: 600 is halved to 300 and then to 150, and the other goes
    // along from 299 to 74.75. The width of 299 becomes 74.75 pixels, rounded up to 75. The copy
    // is made at full size, with its 299 columns stretched to 600.
    Export(CPixels(299, 600, 3), Type::RGB, Settings(Flags::LimitResolution, ImageRotation::None, {299, 600}));
    EXPECT_THAT(Pages(), ElementsAre("T.6 600x600x1 600x600 #32939 #32951", "JPEG 75x150x3 74.75x150"));
    // Half of 299 would be 149.5, just under 150, so this page is not halved at all.
    Export(CPixels(40, 40), Type::Gray8, Settings(Flags::LimitResolution, ImageRotation::None, {299, 299}));
    EXPECT_EQ(Pages().at(1), "JPEG 40x40x1 299x299");
}

TEST_F(PageExport, ADeskewedColourPageHasItsResolutionInWholeDots)
{
    const CExportSettings settings =
        Settings(Measure | Flags::Deskew | Flags::LimitResolution, ImageRotation::None, {299, 600});
    // Halved twice to 74.75 by 150 dpi. A straight page is only coded, and keeps that.
    for (const double slope : {0.03, 0.0}) {
        const CPixels page = AsScanned(TextPage(600, 600, slope), Type::RGB);
        Export(page, Type::RGB, settings);
        const CTiffDirectory color = Directories().at(1);
        // Two halvings alone bring 600 lines to exactly 150. More than that means that the
        // deskewing has added lines, which it may do only for the sloping page.
        EXPECT_EQ(color.Size.cy > page.Height / 4, slope != 0);
        EXPECT_EQ(color.XResolution, slope != 0 ? 75 : 74.75) << slope;
        EXPECT_EQ(color.YResolution, 150);
    }
}

TEST_F(PageExport, PagesPairsAndStreamsAreAllMirroredBeforeTheyAreTurned)
{
    const CPixels page = LopsidedPage();
    for (const ImageRotation rotation : Rotations) {
        for (const Flags flags : {Flags::None, Flags::Mirror, Flags::Mirror | Flags::Invert}) {
            SCOPED_TRACE(Format("rotation %d, flags %x", ToNumber(rotation), ToNumber(flags)));
            const CPixels expected = Transformed(page, flags, rotation);
            const CExportSettings settings = Settings(flags, rotation);

            Export(page, Type::RLE, settings);
            // Black and white has to match exactly. The grey pages below have been through JPEG
            // and are only held to a small mean difference.
            EXPECT_EQ(ReadTiffPage(m_target), expected);
            Export(page, Type::Gray8, settings);
            EXPECT_LT(MeanDifference(ReadTiffPage(m_target, 1), expected), 3);
            ExportPair(page, page, settings);
            EXPECT_EQ(ReadTiffPage(m_target), expected);
            EXPECT_LT(MeanDifference(ReadTiffPage(m_target, 1), expected), 3);

            // With an unknown height the exporter cannot tell in advance how wide a quarter-turned
            // page will be, or which line comes first when the page is turned upside down.
            for (const int height : {page.Height, UnknownHeight}) {
                for (const Type type : {Type::RLE, Type::Bitmap}) {
                    ExportStream(page, type, height, settings);
                    EXPECT_EQ(ReadTiffPage(m_target), expected);
                }
                ExportStream(page, Type::Gray8, height, settings);
                EXPECT_LT(MeanDifference(ReadTiffPage(m_target, 1), expected), 3);
            }
        }
    }
}

TEST_F(PageExport, APageOfAnyOrientationIsSetUprightFirst)
{
    const CPixels upright = LopsidedPage();
    for (uint8_t orientation = 1; orientation <= 8; ++orientation) {
        // The format says on which sides of the picture the first row and the first column lie.
        const bool areRowsUpright = orientation >= ORIENTATION_LEFTTOP;
        // For orientation 6 startsRight is true and startsBelow false, and rows are stored as
        // columns. The stored page is then 32 by 48, and its first pixel is upright.At(47, 0), the
        // top right corner.
        const bool startsRight = orientation % 4 >= 2;
        const bool startsBelow = (orientation - 1) % 4 >= 2;
        CPixels stored = areRowsUpright ? CPixels(upright.Height, upright.Width) : upright;
        for (int y = 0; y < upright.Height; ++y) {
            for (int x = 0; x < upright.Width; ++x) {
                (areRowsUpright ? stored.At(y, x) : stored.At(x, y)) =
                    upright.At(startsRight ? upright.Width - 1 - x : x, startsBelow ? upright.Height - 1 - y : y);
            }
        }
        WriteTiffPage(m_source, stored, Type::RLE);
        SetTiffTag(m_source, TiffFieldType::Short, TIFFTAG_ORIENTATION, {orientation, 0});

        for (const ImageRotation rotation : Rotations) {
            for (const Flags flags : {Flags::None, Flags::Mirror}) {
                ExportSource(Settings(flags, rotation));
                // The reference is turned from the upright picture, so the stored orientation must
                // be undone before the mirroring and the turn. The braces print the orientation as
                // a number and not as a character.
                EXPECT_EQ(ReadTiffPage(m_target), Transformed(upright, flags, rotation)) << int{orientation};
            }
        }
    }
}

TEST_F(PageExport, AStreamOfUnknownHeightGivesWhatItsPageGives)
{
    const CPixels text = TextPage(900, 700, 0.02);
    const CExportSettings settings = Settings(Measure | Flags::AddPreview);
    for (const Type type : {Type::RLE, Type::Gray8}) {
        const CPixels page = AsScanned(text, type);
        Export(page, type, settings);
        const auto expected = std::tuple(Parameters(), ReadTiffPage(m_target), Pages().size());
        // With a tangent of 0 the two records could agree even if neither had a skew to show.
        ASSERT_NE(Parameters().Tangent, 0);

        ExportStream(page, type, UnknownHeight, settings);
        EXPECT_EQ(std::tuple(Parameters(), ReadTiffPage(m_target), Pages().size()), expected);
        // 900 by 700 is limited by the height of the box, so the preview must be exactly 40 lines
        // high, although the stream did not announce its 700 lines.
        EXPECT_EQ(Directories().back().Size.cy, settings.PreviewSize.cy);
    }
}

TEST_F(PageExport, AStreamNarrowerThanItsPreviewGetsThePreviewOfItsPage)
{
    // The first page is smaller than the box both ways and the second is narrow but far too tall
    // for it. The stream reveals which case it is only when its lines have ended.
    for (const CSize size : {CSize{20, 5}, CSize{2, 2000}}) {
        const CPixels page = RandomBilevelPage(size.cx, size.cy, 0.5, 1);
        Export(page, Type::RLE, Settings(Flags::AddPreview));
        const CPixels preview = ReadTiffPage(m_target, 1);
        ExportStream(page, Type::RLE, UnknownHeight, Settings(Flags::AddPreview));
        EXPECT_EQ(ReadTiffPage(m_target, 1), preview);
    }
}

TEST_F(PageExport, APreviewGrowsNoLargerThanItsPage)
{
    // The box would allow three times this size, but the preview has to stay at 20 by 5 and at the
    // page's own 300 dpi.
    const CPixels page = RandomBilevelPage(20, 5, 0.5, 1);
    const CExportSettings settings = Settings(Flags::AddPreview);
    ASSERT_GT(settings.PreviewSize.cx, page.Width);
    ASSERT_GT(settings.PreviewSize.cy, page.Height);

    Export(page, Type::RLE, settings);
    EXPECT_THAT(Pages(), ElementsAre("T.6 20x5x1 300x300 #32939 #32951", "raw 20x5x1 300x300 preview"));
    EXPECT_EQ(ReadTiffPage(m_target, 1), page);
    ExportStream(page, Type::RLE, UnknownHeight, settings);
    EXPECT_EQ(ReadTiffPage(m_target, 1), page);

    const CPixels gray = ScannedPage(page, 1);
    ExportPair(page, gray, settings);
    // The match is exact, so the preview of a pair comes from the grey page as it was before JPEG
    // coding, and not from the black-and-white page.
    EXPECT_EQ(ReadTiffPage(m_target, 2), gray);
}

TEST_F(PageExport, APairIsAlwaysMeasuredAndNeverBinarizedAgain)
{
    const CPixels page = TextPage(300, 200);
    // The grey page is blank while the black-and-white one has text. If the first page were made
    // anew from the grey one, the text would be gone and the comparison below would fail.
    ExportPair(page, CPixels(300, 200), Settings(Flags::LimitResolution | Flags::AddPreview));
    EXPECT_THAT(Pages(), ElementsAre("T.6 300x200x1 300x300 #32939 #32951", "JPEG 150x100x1 150x150",
                                     "raw 60x40x1 60x60 preview"));
    EXPECT_EQ(ReadTiffPage(m_target), page);
    EXPECT_EQ(Parameters().Flags, ImageParametersFlags::None);
    // Dust is measured although no flag asks for it.
    EXPECT_NE(Parameters().DustArea, CKestImageParameters::UnmeasuredDustArea);

    ExportPair(page, CPixels(300, 200), Settings(Flags::BilevelOnly));
    EXPECT_THAT(Pages(), ElementsAre("T.6 300x200x1 300x300 #32951"));
}

TEST_F(PageExport, MeasuredDustIsFilteredAndLeavesTheRecordAndTheGreyPageAlone)
{
    CPixels clean(1200, 900);
    // Both pages are 1200 wide, so the samples of the text fill exactly the first 300 lines and
    // the rest stays blank for the dust.
    std::ranges::copy(TextPage(1200, 300).Samples, clean.Samples.begin());
    CPixels dusty = clean;
    // Specks of 2 by 1 pixels, 8 apart each way and all below the text. Their area of 2 is the
    // least that the record may report before filtering.
    for (int y = 320; y < 890; y += 8) {
        for (int x = 4; x < 1190; x += 8)
            dusty.Fill({x, y, x + 2, y + 1}, CPixels::Black);
    }
    const CPixels gray = RandomPage(60, 45, 1, 1);
    ExportPair(dusty, gray, Settings(Flags::MeasureDust));
    EXPECT_GE(Parameters().DustArea, 2);
    const CPixels storedGray = ReadTiffPage(m_target, 1);

    ExportPair(dusty, gray, Settings(Flags::MeasureDust | Flags::FilterDust));
    // The record describes the page as it was written, so after filtering it reports no dust.
    EXPECT_EQ(Parameters().DustArea, 0);
    EXPECT_EQ(ReadTiffPage(m_target), clean);
    EXPECT_EQ(ReadTiffPage(m_target, 1), storedGray);

    Export(dusty, Type::RLE, Settings(Flags::MeasureDust | Flags::FilterDust));
    EXPECT_EQ(ReadTiffPage(m_target), clean);
}

TEST_P(PageDeskew, LeavesEveryPageStraight)
{
    const auto [type, degrees] = GetParam();
    constexpr double Tolerance = 0.003;
    const double slope = std::tan(degrees * std::numbers::pi / 180);
    Export(AsScanned(TextPage(1400, 700, slope), type), type, Settings(Measure));
    const double measured = Parameters().Tangent.ToDouble();
    EXPECT_NEAR(measured, slope, Tolerance);

    const CExportSettings settings = Settings(Measure | Flags::Deskew | Flags::AddPreview);
    ExportSource(settings);
    EXPECT_EQ(Parameters().Tangent, 0);
    const std::vector<CTiffDirectory> pages = Directories();
    // A black-and-white source gives one page and the preview. The others have the grey or colour
    // page between the two.
    ASSERT_EQ(pages.size(), type == Type::RLE ? 2u : 3u);
    const auto [previewWidth, previewHeight] = pages.back().Size;
    // Without deskewing, 1400 by 700 would give a preview of 60 by 30. At 4 degrees the slope of
    // 0.07 adds about 98 lines, which makes it about 34 high, still within the box.
    EXPECT_GT(previewHeight, 30) << "the preview turns too";
    EXPECT_EQ(previewWidth, settings.PreviewSize.cx) << "and then fits its box";
    EXPECT_LE(previewHeight, settings.PreviewSize.cy);
    EXPECT_EQ(pages.back().SubfileType, FILETYPE_REDUCEDIMAGE);

    // The result becomes the source, so that its skew can be measured afresh from the pixels
    // instead of being believed from the record.
    std::filesystem::rename(m_folder.Path("target.tif"), m_folder.Path("source.tif"));
    const CImageFilePages deskewed = OpenImageFilePages(m_source);
    EXPECT_EQ(deskewed.First->Layout().Size(), deskewed.SecondOrFirst().Layout().Size());
    const auto measureAgain = [&](const CImageFile& page) {
        ExportPage(page, m_target, Settings(Measure | Flags::BilevelOnly));
        // A tangent near 0 would prove little if the measurement itself were not reliable.
        EXPECT_TRUE(Parameters().IsSkewReliable);
        return Parameters().Tangent.ToDouble();
    };
    EXPECT_NEAR(measureAgain(*deskewed.First), 0, Tolerance);
    if (deskewed.Second != nullptr) {
        EXPECT_NEAR(measureAgain(*deskewed.Second), 0, Tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(UpToFourDegrees, PageDeskew,
                         testing::Combine(testing::Values(Type::RLE, Type::Gray8, Type::RGB),
                                          testing::Values(-4.0, 1.5, 4.0)));

TEST_F(PageExport, AGreyOrColourPageIsCodedOnceWhateverIsCorrected)
{
    const CPixels text = TextPage(1400, 700, 0.03);
    for (const Type type : {Type::Gray8, Type::RGB}) {
        // As scanners give them: grey uncompressed, colour in JPEG.
        const CPixels scan = AsScanned(text, type);
        const bool isJpeg = type == Type::RGB;
        if (isJpeg)
            m_folder.Write("source.tif", EncodeJpeg(scan, JCS_RGB, [](jpeg_compress_struct&) {}));
        else
            WriteTiffPage(m_source, scan, type);

        for (const Flags flags : {Flags::None, Flags::Deskew, Flags::FilterDust, Flags::Deskew | Flags::FilterDust}) {
            SCOPED_TRACE(Format("type %d, flags %x", ToNumber(type), ToNumber(flags)));
            // The counts run on through the whole program, so only the difference from before the
            // export means anything.
            const CJpegCodings before = CountJpegCodings();
            ExportSource(Settings(Measure | flags | Flags::AddPreview));
            // One encoding is for the target page and one decoding for a JPEG source. Measuring,
            // correcting and the preview all have to share that single decoding.
            EXPECT_EQ(CountJpegCodings() - before, (CJpegCodings{.Encoded = 1, .Decoded = isJpeg ? 1 : 0}));
            // The slope of 0.03 over 1400 pixels adds about 42 lines, which shows that the
            // correction really took place in the cases that ask for it.
            EXPECT_EQ(Directories().at(1).Size.cy > text.Height, HasAll(flags, Flags::Deskew));
        }
    }

    // The colour page of a prepared file is decoded once as well.
    std::filesystem::rename(m_folder.Path("target.tif"), m_folder.Path("source.tif"));
    const CImageFilePages pages = OpenImageFilePages(m_source);
    const CJpegCodings before = CountJpegCodings();
    ExportPagePair(*pages.First, *pages.Second, m_target, Settings(Measure | Flags::Deskew | Flags::FilterDust));
    EXPECT_EQ(CountJpegCodings() - before, (CJpegCodings{.Encoded = 1, .Decoded = 1}));
}

TEST_F(PageExport, ALargeUncompressedPageIsReadAgainAndGivesWhatItsKeptLinesGive)
{
    // Too large for the lines that the first pass keeps in memory.
    const CPixels text = TextPage(1500, 1500, 0.03);
    for (const Type type : {Type::Gray8, Type::RGB}) {
        WriteTiffPage(m_source, AsScanned(text, type), type);
        for (const Flags flags : {Flags::None, Flags::Mirror, Flags::Invert | Flags::Mirror, Flags::AddPreview}) {
            SCOPED_TRACE(Format("type %d, flags %x", ToNumber(type), ToNumber(flags)));
            const CExportSettings settings = Settings(Measure | Flags::Deskew | Flags::FilterDust | flags);
            // Lines that come from no file are kept in a temporary file from the first pass to the last.
            const auto exportLines = [&] {
                // The page has to outlive the export, because the pump created from it is still
                // reading while ExportPumpToFile runs.
                const auto page = CImageFile::Open(m_source);
                ExportPumpToFile(page->CreateReadPipe(), page->Layout().ColorType, page->Layout().Size(), m_target,
                                 settings);
            };
            exportLines();
            // Makes sure that the page was really deskewed, since a straight one would not put the
            // later passes to the test.
            ASSERT_GT(Directories().at(1).Size.cy, text.Height);
            const Bytes kept = m_folder.Read("target.tif");

            if (HasAll(flags, Flags::AddPreview)) {
                ExportSource(settings); // the preview has a temporary file of its own
            } else {
                // Without a usable temporary folder the stream has to fail, while the export from
                // the file still succeeds. That shows that the file is read a second time and its
                // lines are not stored elsewhere.
                const CMissingTempFolder missing(m_folder.Path("missing"));
                EXPECT_NE(ErrorKeyOf(exportLines), "");
                ExportSource(settings);
            }
            EXPECT_TRUE(m_folder.Read("target.tif") == kept);
        }
    }
}

TEST_F(PageExport, TheGreyPageTurnsNoFurtherThanTheBlackAndWhiteOneCan)
{
    // With so many runs in a line, the vertical shear cannot hold the lines that the whole skew needs.
    CPixels page = TextPage(5000, 900, 0.06);
    // Every other pixel of the first line becomes black, which makes 2500 runs in that line alone.
    for (int x = 0; x < page.Width; x += 2)
        page.At(x, 0) = CPixels::Black;
    ExportPair(page, CPixels(500, 90), Settings(Flags::MeasureSkew | Flags::Deskew));

    const std::vector<CTiffDirectory> pages = Directories();
    const int addedLines = pages.at(0).Size.cy - page.Height;
    EXPECT_THAT(addedLines, testing::AllOf(testing::Gt(150), testing::Lt(250))) << "the whole skew would add 300";
    // The grey page is a tenth of the size, so it must grow by a tenth of the lines that the other
    // page really gained, give or take one.
    EXPECT_NEAR(pages.at(1).Size.cy - 90, addedLines / 10.0, 1);
}

TEST_F(PageExport, PagesAtTheLimitsComeThroughEveryStep)
{
    for (const CSize size : {CSize{1, 1}, CSize{MaxImageSize, 1}, CSize{1, MaxImageSize}}) {
        for (const Type type : {Type::RLE, Type::Gray8, Type::RGB}) {
            // All flags but BilevelOnly, so that pages one pixel wide or high also go through
            // halving, deskewing, filtering and the preview. The quarter turn exchanges the sides,
            // as the check below expects.
            Export(AsScanned(RandomBilevelPage(size.cx, size.cy, 0.5, 1), type), type,
                   Settings(Flags::All & ~Flags::BilevelOnly, ImageRotation::Right));
            EXPECT_EQ(Directories().at(0).Size, (CSize{size.cy, size.cx}));
        }
    }
}

TEST_F(PageExport, AnyResolutionGivesAFileOrAnErrorButNoAssertion)
{
    // The second value is only just above 300 dpi, but its large numerator and denominator leave
    // little room for exact arithmetic in 32 bits. The first is close to 0 and the last is the
    // largest whole number.
    const rational resolutions[] = {rational(1, INT32_MAX), rational(INT32_MAX - 1, 7158278), 1, 9600, INT32_MAX};
    for (const Type type : {Type::RLE, Type::Gray8}) {
        WriteTiffPage(m_source, RandomBilevelPage(7, 5, 0.5, 1), type);
        for (const rational x : resolutions) {
            for (const rational y : resolutions) {
                const std::string error = ErrorKeyOf([&] {
                    ExportSource(Settings(Flags::All & ~Flags::BilevelOnly, ImageRotation::None, {x, y}));
                    // Reads the new file back inside the same guard, so an assertion raised while
                    // reading would be caught as well. An empty key means that there was no error.
                    Parameters();
                });
                EXPECT_THAT(error, testing::AnyOf("", "ERR_MORVL_CANT_PREPARE_IMAGE", "ERR_TSL32_INCORRECT_RESOLUTION",
                                                  "ERR_RATIONAL_OVERFLOW"))
                    << x.ToDouble() << " x " << y.ToDouble();
            }
        }
    }
}

TEST_F(PageExport, AFailureLeavesTheTargetAsItWas)
{
    // These bytes are no TIFF file, so they can only survive if the target is left untouched until
    // an export has succeeded.
    const Bytes oldTarget{1, 2, 3};
    m_folder.Write("target.tif", oldTarget);
    const auto expectFailure = [&](const std::function<void()>& action, std::string_view key) {
        EXPECT_EQ(ErrorKeyOf(action), key);
        EXPECT_EQ(m_folder.Read("target.tif"), oldTarget);
    };

    // Both a plain and a quarter-turned export are tried, since a turned page cannot be written
    // line by line as it arrives.
    for (const ImageRotation rotation : {ImageRotation::None, ImageRotation::Left}) {
        const CExportSettings settings = Settings(Measure | Flags::AddPreview | Flags::Mirror, rotation);
        const auto exportLines = [&](std::unique_ptr<CPump> source, Type type) {
            ExportPumpToFile(std::move(source), type, {100, 1}, m_target, settings);
        };
        // The first run ends at 2 where the next begins, with no white between them, and such a
        // line is refused.
        const std::array touchingRuns{MakeRun(0, 2), MakeRun(2, 4), RLETerminator};
        const auto* const line = reinterpret_cast<const uint8_t*>(touchingRuns.data());
        expectFailure(
            [&] {
                exportLines(std::make_unique<CBytesSourcePump>(Bytes(line, line + sizeof(touchingRuns))), Type::RLE);
            },
            "ERR_MORVL_CANT_PREPARE_IMAGE");
        // 100 bytes are one full grey line, so the error comes only once the whole page has been
        // delivered.
        expectFailure([&] { exportLines(std::make_unique<CFailingSourcePump>(Bytes(100)), Type::Gray8); },
                      "NORESOURCE");
    }

    // The height is not announced, so the one line too many is noticed only while the stream is
    // running. The next case is the opposite, a stream that ends without a line.
    const CPixels tooTall(1, MaxImageSize + 1);
    expectFailure([&] { ExportStream(tooTall, Type::RLE, UnknownHeight, Settings(Flags::None)); },
                  "ERR_MORVL_CANT_PREPARE_IMAGE");
    expectFailure([&] { ExportStream(CPixels(1, 0), Type::Gray8, UnknownHeight, Settings(Flags::None)); },
                  "ERR_MORVL_CANT_PREPARE_IMAGE");
    expectFailure(
        [&] {
            // The source itself is acceptable, but evening out 100 by 200 dpi would double its
            // 20000 columns to 40000.
            Export(CPixels(20000, 1), Type::RLE, Settings(Flags::None, ImageRotation::None, {100, 200}));
        },
        "ERR_MORVL_CANT_PREPARE_IMAGE");

    // Keeps the target open and denies writing to it until the test ends, so this case has to be
    // the last. expectFailure can still read the file.
    const CFileExt reader(m_target, FileMode::Read | FileMode::DenyWrite);
    expectFailure([&] { Export(CPixels(9, 9), Type::Gray8, Settings(Flags::AddPreview)); }, "ERR_FILE");
}
