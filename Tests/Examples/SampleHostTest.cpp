// Runs the sample host as a user does.

#include "LibTiff.h"
#include "Scratch.h"
#include "StoredRecords.h"

#include <gmock/gmock.h>
#include <tiffio.h>

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The exit statuses that the host is held to. Run demands Done, and ExpectFailure is told which of
// the other two to demand.
constexpr int Done = 0;
constexpr int Error = 1;
constexpr int WrongUsage = 2;

struct COutcome {
    int Status = 0;
    std::string Output; // both streams
};

class SampleHost : public testing::Test {
protected:
    // Each test has a folder of its own with this one file in it, so scan.jpg turns up in every
    // full listing of the folder below.
    SampleHost() { std::filesystem::copy_file(SAMPLE_PAGE, m_folder.Path("scan.jpg")); }

    // Holds for each test, also for those in which the host fails or several hosts run at once: no
    // temporary file may be left when the test body is over.
    void TearDown() override { EXPECT_THAT(m_folder.TempFiles(), IsEmpty()); }

    // The prelude is shell text that sets the host's limits or its environment.
    FILE* Start(const std::string& arguments, const std::string& prelude = {}) const
    {
        // The prelude stands right before the program, so it may be variable assignments, which
        // then hold for the host alone, or whole commands that end in a semicolon. The shell
        // splits the arguments, so a name with a space needs quotes of its own. Because 2>&1 comes
        // before the arguments, a redirection among them, such as >/dev/full, moves only the
        // standard output, and error messages still reach the pipe.
        const std::string command =
            "cd '" + m_folder.Path() + "' && " + prelude + " '" SAMPLE_HOST "' 2>&1 " + arguments;
        // Returns while the host is still running, which lets a test run several at once. The
        // stream must go to Finish, which closes it and collects the status.
        return popen(command.c_str(), "r");
    }

    static COutcome Finish(FILE* process)
    {
        COutcome outcome;
        // The output is read to its end before the process is waited for, as a host that fills the
        // pipe would otherwise never get to exit. The letter is an int so that EOF stays distinct
        // from a byte of 255.
        for (int letter = 0; (letter = fgetc(process)) != EOF;)
            outcome.Output += static_cast<char>(letter);
        const int status = pclose(process);
        // The status comes in the form of wait, where an exit code of 2 is 512, and WEXITSTATUS
        // takes the 2 out again. The -1 for a process that did not exit by itself equals none of
        // the expected statuses, so such an end fails the test.
        outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    std::string Run(const std::string& arguments) const
    {
        const COutcome outcome = Finish(Start(arguments));
        // Does not stop the test, since a function that returns a value cannot use ASSERT. After a
        // failure the caller goes on with whatever was printed, error messages included.
        EXPECT_EQ(outcome.Status, Done) << arguments << ": " << outcome.Output;
        return outcome.Output;
    }

    void ExpectFailure(const std::string& arguments, int status, const std::string& mention) const
    {
        SCOPED_TRACE(arguments);
        const COutcome outcome = Finish(Start(arguments));
        EXPECT_EQ(outcome.Status, status);
        EXPECT_THAT(outcome.Output, AllOf(StartsWith("pixelry: "), HasSubstr(mention)));
        // One line break in both streams together: the message is a single finished line, and
        // nothing else was printed before or after it.
        EXPECT_EQ(std::ranges::count(outcome.Output, '\n'), 1) << outcome.Output;
    }

    // Grey pages of 200 dpi, 40 pixels high, whose left quarter is black.
    void WriteTiff(const std::string& name, std::initializer_list<int> widths) const
    {
        constexpr int Height = 40;
        TIFF* const file = TIFFOpen(m_folder.Path(name).c_str(), "w");
        for (const int width : widths) {
            // The fields are set anew for each page, because TIFFWriteDirectory ends the current
            // directory and starts the next with default values.
            TIFFSetField(file, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(file, TIFFTAG_IMAGELENGTH, Height);
            TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(file, TIFFTAG_XRESOLUTION, 200.0);
            TIFFSetField(file, TIFFTAG_YRESOLUTION, 200.0);
            CPixels page(width, Height);
            // For a width of 64 the bar covers the columns 0 to 15, over the full height.
            page.Fill({0, 0, width / 4, Height}, CPixels::Black);
            // With no rows per strip set, libtiff keeps the page in a single strip, so strip 0
            // takes all samples, 64 * 40 = 2560 bytes for a width of 64.
            TIFFWriteEncodedStrip(file, 0, page.Samples.data(), std::ssize(page.Samples));
            TIFFWriteDirectory(file);
        }
        TIFFClose(file);
    }

    // A black-and-white page of 200 dpi, which opens, and whose Group 4 coding is noise.
    void WriteDamagedFax(const std::string& name) const
    {
        TIFF* const file = TIFFOpen(m_folder.Path(name).c_str(), "w");
        TIFFSetField(file, TIFFTAG_IMAGEWIDTH, 64);
        TIFFSetField(file, TIFFTAG_IMAGELENGTH, 40);
        TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(file, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(file, TIFFTAG_XRESOLUTION, 200.0);
        TIFFSetField(file, TIFFTAG_YRESOLUTION, 200.0);
        Bytes noise = RandomBytes(200, 1);
        // A raw strip goes into the file as it is, past the Group 4 encoder. The directory is
        // therefore valid and the file opens, and the trouble starts only when the strip is
        // decoded.
        TIFFWriteRawStrip(file, 0, noise.data(), std::ssize(noise));
        TIFFWriteDirectory(file);
        TIFFClose(file);
    }

    // A white black-and-white page, uncompressed.
    void WriteBlankPage(const std::string& name, double resolution) const
    {
        constexpr int Width = 64;
        constexpr int Height = 40;
        TIFF* const file = TIFFOpen(m_folder.Path(name).c_str(), "w");
        TIFFSetField(file, TIFFTAG_IMAGEWIDTH, Width);
        TIFFSetField(file, TIFFTAG_IMAGELENGTH, Height);
        TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(file, TIFFTAG_XRESOLUTION, resolution);
        TIFFSetField(file, TIFFTAG_YRESOLUTION, resolution);
        // One bit for each pixel, 64 / 8 * 40 = 320 bytes. The width must stay a multiple of 8, or
        // the division would drop the rest of each line. Zero bits are white because the
        // photometric field is MINISWHITE.
        Bytes white(Width / 8 * Height);
        TIFFWriteEncodedStrip(file, 0, white.data(), std::ssize(white));
        TIFFWriteDirectory(file);
        TIFFClose(file);
    }

    // The first page of a TIFF file, as another program sees it.
    CPixels ReadTiff(const std::string& name) const
    {
        const CLibTiff file = OpenLibTiff(m_folder.Path(name));
        int width = 0;
        int height = 0;
        TIFFGetField(file.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(file.get(), TIFFTAG_IMAGELENGTH, &height);
        CPixels page(width, height);
        std::vector<uint32_t> colors(page.Samples.size());
        // The orientation is given because libtiff's plain RGBA call puts the bottom line first,
        // whereas the expected pages begin at the top.
        EXPECT_TRUE(TIFFReadRGBAImageOriented(file.get(), width, height, colors.data(), ORIENTATION_TOPLEFT));
        // On a page without colour the three channels are equal, so green serves for all. The
        // complement turns light into ink as the other pages here have it: 255, white, becomes 0,
        // and 0, black, becomes 255 once it is cut to a byte.
        std::ranges::transform(colors, page.Samples.begin(), [](uint32_t color) { return ~TIFFGetG(color); });
        return page;
    }

    // Of every page, as another program sees them.
    std::vector<CSize> ReadTiffSizes(const std::string& name) const
    {
        const CLibTiff file = OpenLibTiff(m_folder.Path(name));
        std::vector<CSize> sizes;
        // Opening the file has already read the first directory, so its size is taken before
        // moving on. TIFFReadDirectory returns 0 when no further page follows.
        do {
            CSize& size = sizes.emplace_back();
            TIFFGetField(file.get(), TIFFTAG_IMAGEWIDTH, &size.cx);
            TIFFGetField(file.get(), TIFFTAG_IMAGELENGTH, &size.cy);
        } while (TIFFReadDirectory(file.get()) != 0);
        return sizes;
    }

    CScratchFolder m_folder;
};

// Black pixels with no other within three steps.
int CountSpecks(const CPixels& page)
{
    constexpr int Reach = 3;
    // Looks at the outline of the 7 by 7 square around the pixel and not at its inside, so a blob
    // of 2 by 2 pixels on white counts as four. Near an edge this asks IsBlack about places beyond
    // the page, such as column -3.
    const auto isLonely = [&](int x, int y) {
        for (int i = -Reach; i <= Reach; ++i) {
            if (page.IsBlack(x + i, y - Reach) || page.IsBlack(x + i, y + Reach) || page.IsBlack(x - Reach, y + i)
                || page.IsBlack(x + Reach, y + i))
                return false;
        }
        return true;
    };
    int count = 0;
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x)
            count += page.IsBlack(x, y) && isLonely(x, y);
    }
    return count;
}

TEST_F(SampleHost, HelpListsTheCommandsAndTheSaveFormats)
{
    const std::string help = Run("--help");
    EXPECT_THAT(help, AllOf(HasSubstr("pixelry prepare"), HasSubstr("18  .tif  TIFF, black and white, CCITT Group 4"),
                            Not(HasSubstr("DCX"))));
    // With --help after a command the same full text is printed, and the command does not ask for
    // its file.
    EXPECT_EQ(Run("render --help"), help);
}

TEST_F(SampleHost, NoLibraryIsTakenFromTheCurrentFolder)
{
    // Start makes this folder the current one. Noise under the name of a library cannot be loaded,
    // so the host would fail to start if the loader looked here.
    for (const char* name : {"libstdc++.so.6", "libpng16.so.16", "libPixelry.so"})
        m_folder.Write(name, RandomBytes(500, 1));
    Run("info scan.jpg");
}

TEST_F(SampleHost, InfoListsEveryPage)
{
    // The widths differ so that pages in the wrong order would show.
    WriteTiff("book.tif", {64, 80});
    EXPECT_EQ(Run("info book.tif"), "page 1: 64x40 pixels, 200x200 dpi, TIFF, grey, uncompressed\n"
                                    "page 2: 80x40 pixels, 200x200 dpi, TIFF, grey, uncompressed\n");
}

TEST_F(SampleHost, InfoTellsTheSkewAndTheSourceOfAPreparedFile)
{
    // The numbers below follow from a page of 1500x1140 at 300 dpi: the limit of 150 dpi halves
    // the colour page to 750x570, and the box of 150x150 divides the preview by ten, to 150x114.
    // The pattern for the skew admits 2.30 to 2.69 degrees, since it is a measurement.
    Run("prepare --skew --squares --limit 150 --preview 150x150 scan.jpg .");
    EXPECT_THAT(Run("info scan-1.tif"),
                AllOf(StartsWith("page 1: 1500x1140 pixels, 300x300 dpi, TIFF, black and white"),
                      HasSubstr("colour page: 750x570 pixels, 150x150 dpi\n"), HasSubstr("preview: 150x114 pixels"),
                      ContainsRegex("skew: 2\\.[3-6]. degrees clockwise\n"),
                      HasSubstr("source: 300x300 dpi, JPEG, colour\n")));
}

// The page grows as it is straightened, and its preview is made to fit after that.
TEST_F(SampleHost, APreviewFitsItsBoxAlsoOnADeskewedPage)
{
    Run("prepare --deskew --preview 200x200 scan.jpg .");
    const std::vector<CSize> sizes = ReadTiffSizes("scan-1.tif");
    // Stops the test here if an image is missing, as the lines below index the list. The page
    // comes first and its preview third.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_GT(sizes[0].cx, 1500) << "The page is deskewed.";
    // The page is wider than high, so its width fills the box. The exact height depends on the
    // measured angle, and only its limit is checked.
    EXPECT_EQ(sizes[2].cx, 200);
    EXPECT_LE(sizes[2].cy, 200);
    EXPECT_THAT(Run("info scan-1.tif"), HasSubstr("preview: 200x"));
}

// A deskewed page records no skew, as a straight one does, and the reliability of the measurement that was corrected.
TEST_F(SampleHost, InfoOfADeskewedPageDoesNotSayThatNoSkewWasFound)
{
    Run("prepare --bw --deskew scan.jpg .");
    EXPECT_THAT(Run("info scan-1.tif"), HasSubstr("skew: none (straight, corrected or not measured)\n"));

    // Clears the one byte for reliability in a copy of the file. The page is the same, so any
    // change in what info prints comes from the stored record.
    Bytes file = m_folder.Read("scan-1.tif");
    const size_t record = FindParametersRecord(file);
    ASSERT_LT(record, file.size());
    file[record + CParametersRecord::Reliable] = 0;
    m_folder.Write("unreliable.tif", file);
    EXPECT_THAT(Run("info unreliable.tif"),
                HasSubstr("skew: none (straight, corrected or not measured), unreliable\n"));
}

TEST_F(SampleHost, DeskewAndDespeckleMeasureForThemselves)
{
    Run("prepare --bw --dust scan.jpg dusty");
    Run("prepare --bw --deskew --despeckle scan.jpg clean");
    // Less than a twentieth of the specks may remain. The strict comparison also fails when the
    // dusty page has no specks, so the test cannot pass without dust.
    EXPECT_LT(CountSpecks(ReadTiff("clean/scan-1.tif")) * 20, CountSpecks(ReadTiff("dusty/scan-1.tif")));

    // Measures the straightened page afresh. The prepared file would only tell what was recorded
    // when it was made, so its picture is rendered and goes through prepare once more, where less
    // than 0.2 degrees may be found.
    Run("render clean/scan-1.tif again.png");
    Run("prepare --skew again.png .");
    EXPECT_THAT(Run("info again-1.tif"), ContainsRegex("skew: (none|0\\.[01])"));
    EXPECT_THAT(Run("info clean/scan-1.tif"), Not(HasSubstr("colour page")));
}

TEST_F(SampleHost, OptionsTurnThePage)
{
    // Each case tells the size of the result and where the black bar, at first the columns 0 to 15
    // of 64x40, must end up. Turned right, the left edge becomes the top, so the bar is 40 wide
    // and 16 high. At 100x200 dpi a pixel is twice as wide as high, so the columns are doubled: 64
    // to 128, and the bar from 16 to 32.
    const struct {
        std::string Options;
        CSize Size;
        CRect Black;
    } cases[] = {
        {"", {64, 40}, {0, 0, 16, 40}},
        {"--invert", {64, 40}, {16, 0, 64, 40}},
        {"--mirror", {64, 40}, {48, 0, 64, 40}},
        {"--rotate right", {40, 64}, {0, 0, 40, 16}},
        {"--rotate left", {40, 64}, {0, 48, 40, 64}},
        {"--rotate down", {64, 40}, {48, 0, 64, 40}},
        {"--resolution 100x200", {128, 40}, {0, 0, 32, 40}},
    };
    WriteTiff("bar.tif", {64});
    // Makes the page black and white first, so that the results below can be compared sample by
    // sample.
    Run("prepare --bw bar.tif .");
    for (const auto& [options, size, black] : cases) {
        // Prepare does not overwrite, so each case gets another file name. It is taken from the
        // first line that the host prints.
        const std::string name = Run("prepare " + options + " bar-1.tif .");
        CPixels expected(size.cx, size.cy);
        expected.Fill(black, CPixels::Black);
        EXPECT_EQ(ReadTiff(name.substr(0, name.find('\n'))), expected) << options;
    }
}

TEST_F(SampleHost, PrepareNamesTheResultsAndOverwritesNothing)
{
    // The space and the second dot are there on purpose: only the last extension may be dropped
    // from the name, and the shell needs the quotes.
    WriteTiff("my book.v2.tif", {64, 80});
    EXPECT_EQ(Run("prepare 'my book.v2.tif' new/out"), "new/out/my book.v2-1.tif\nnew/out/my book.v2-2.tif\n");
    EXPECT_EQ(ReadTiff("new/out/my book.v2-2.tif").Width, 80);

    const Bytes precious = {1, 2, 3};
    // Takes the name that page 1 would get. That page must move on to the suffix _2, while page 2
    // keeps its plain name.
    m_folder.Write("my book.v2-1.tif", precious);
    EXPECT_EQ(Run("prepare 'my book.v2.tif' ."), "./my book.v2-1_2.tif\n./my book.v2-2.tif\n");
    EXPECT_EQ(m_folder.Read("my book.v2-1.tif"), precious);
    EXPECT_THAT(m_folder.Files(), ElementsAre("my book.v2-1.tif", "my book.v2-1_2.tif", "my book.v2-2.tif",
                                              "my book.v2.tif", "new", "scan.jpg"));
}

// A line of the journal of calls that sync files and name them.
struct CJournalCall {
    std::string Call; // datasync, sync or name
    ino_t File = 0;
};

std::vector<CJournalCall> ReadJournal(const std::string& path)
{
    std::vector<CJournalCall> calls;
    std::ifstream journal(path);
    for (std::string line; std::getline(journal, line);) {
        std::istringstream words(line);
        CJournalCall& call = calls.emplace_back();
        // A line holds the word for the call and then the inode number of the file or folder
        // concerned.
        words >> call.Call >> call.File;
    }
    return calls;
}

// Shell text that has the host write down the calls that sync files and name them. A sanitizer would refuse a library
// that is loaded before its own.
std::string JournalPrelude(const std::string& journal)
{
    // These are assignments without a semicolon, so they reach the host and not the shell. The
    // double quotes let the shell insert the sanitizer options that are already set, to which one
    // more is added.
    return "PIXELRY_CALL_JOURNAL='" + journal
           + "' LD_PRELOAD='" CALL_JOURNAL "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
}

// Identifies a file by its inode number, which links and renames leave as it is. So a call that
// was journaled under a temporary name can be matched with the final one. Returns 0, after a
// failed expectation, if the file cannot be examined.
ino_t FileNumber(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// The library links its results and syncs the folder, then the host renames them and syncs it again. A crash between
// the first link and the last rename can bring back names that no one knows, so nothing waits there but that one sync.
TEST_F(SampleHost, PrepareNamesItsResultsWithOneFolderSyncBetweenTheLinksAndTheRenamesAndOneAfter)
{
    constexpr int PageCount = 3;
    WriteTiff("book.tif", {64, 72, 80});
    const std::string journal = m_folder.Path("journal");
    const COutcome outcome = Finish(Start("prepare book.tif out", JournalPrelude(journal)));
    EXPECT_EQ(outcome.Status, Done) << outcome.Output;
    const std::vector<CJournalCall> calls = ReadJournal(journal);

    const auto isNaming = [](const CJournalCall& call) { return call.Call == "name"; };
    const auto firstLink = std::ranges::find_if(calls, isNaming);
    // The search runs backwards, and base() of the iterator found points to the call after it, so
    // this is the position behind the last naming.
    const auto afterLastRename = std::find_if(calls.rbegin(), calls.rend(), isNaming).base();
    std::vector<std::string> between;
    // Compares with < because, without any naming in the journal, firstLink is the end and
    // afterLastRename the beginning. The loop then does nothing, and the assertion below reports
    // an empty list.
    for (auto call = firstLink; call < afterLastRename; ++call)
        between.push_back(call->Call);
    // Three links, the sync, three renames, and not one call more. It must be an assertion, since
    // the lines below count on from firstLink.
    ASSERT_THAT(between, ElementsAre("name", "name", "name", "sync", "name", "name", "name"));

    const ino_t folder = FileNumber(m_folder.Path("out"));
    ASSERT_NE(afterLastRename, calls.end());
    EXPECT_EQ(afterLastRename->Call, "sync");
    EXPECT_EQ(afterLastRename->File, folder);
    // The call at index 3, after the links at 0 to 2, is the one sync in between, and it must be
    // of the results' folder.
    EXPECT_EQ(std::next(firstLink, PageCount)->File, folder);

    // Each result is on the disk before the library links it.
    for (int page = 1; page <= PageCount; ++page) {
        const ino_t file = FileNumber(m_folder.Path("out/book-" + std::to_string(page) + ".tif"));
        const auto isSyncOfFile = [file](const CJournalCall& call) {
            return call.Call == "datasync" && call.File == file;
        };
        EXPECT_TRUE(std::any_of(calls.begin(), firstLink, isSyncOfFile)) << "page " << page;
    }
}

TEST_F(SampleHost, ProcessesThatShareAFolderLoseNoResult)
{
    constexpr int ProcessCount = 8;
    WriteTiff("book.tif", {64, 64, 64, 64});
    std::vector<FILE*> processes;
    // All processes are started before the first is waited for, so that they compete for the same
    // names in a folder that none of them finds prepared.
    for (int i = 0; i < ProcessCount; ++i)
        processes.push_back(Start("prepare book.tif out"));

    // A multiset, so that a name printed by two processes counts twice. It would then differ from
    // the folder's contents, where a name can occur only once.
    std::multiset<std::string> printed;
    for (FILE* const process : processes) {
        const COutcome outcome = Finish(process);
        EXPECT_EQ(outcome.Status, Done) << outcome.Output;
        std::istringstream lines(outcome.Output);
        // Splits at white space, which is enough because these names contain none.
        printed.insert(std::istream_iterator<std::string>(lines), {});
    }

    std::multiset<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path("out"))) {
        written.insert("out" / entry.path().filename());
        EXPECT_EQ(ReadTiff("out" / entry.path().filename()).Width, 64);
    }
    EXPECT_EQ(written.size(), ProcessCount * 4u);
    EXPECT_EQ(printed, written);
}

TEST_F(SampleHost, RenderChoosesTheFormatByExtensionAndColourClass)
{
    Run("prepare --limit 75 --preview 50x50 scan.jpg .");
    // The sizes follow from 1500x1140 at 300 dpi: a zoom of 1/3 gives 500x380 at 100 dpi, and the
    // limit of 75 dpi leaves 375x285 for image 1. In the last case --format outweighs the
    // extension, so a.tif holds a PNG, and it replaces the a.tif of the first case.
    const std::array<std::string, 3> cases[] = {
        {"", "a.tif", "1500x1140 pixels, 300x300 dpi, TIFF, black and white, CCITT Group 4"},
        {"--zoom 1/3", "a.PNG", "500x380 pixels, 100x100 dpi, PNG, black and white"},
        {"--zoom 1/3", "a.jpeg", "JPEG, grey"},
        {"--image 1", "a.bmp", "375x285 pixels, 75x75 dpi, BMP, colour"},
        {"--image 4", "a.pcx", "PCX, grey"},
        {"--image 5", "a.tiff", "TIFF, grey"},
        {"--image 1 --format 13", "a.tif", "PNG, grey"},
    };
    for (const auto& [options, output, description] : cases) {
        EXPECT_EQ(Run("render " + options + " scan-1.tif " + output), "");
        EXPECT_THAT(Run("info " + output), HasSubstr(description));
    }
}

// A link that leads nowhere is neither replaced nor followed.
TEST_F(SampleHost, RenderWritesThroughALinkToAFileButNotThroughALinkToNothing)
{
    WriteTiff("a.tif", {64});
    Run("prepare a.tif .");
    m_folder.Write("old.tif", RandomBytes(100, 1));
    std::filesystem::create_symlink("old.tif", m_folder.Path("link.tif"));
    std::filesystem::create_symlink("missing.tif", m_folder.Path("dangling.tif"));

    Run("render a-1.tif link.tif");
    // The link itself must survive. A result that was renamed over it would leave a plain file
    // here and the old contents in old.tif.
    EXPECT_EQ(std::filesystem::read_symlink(m_folder.Path("link.tif")), "old.tif");
    EXPECT_EQ(ReadTiff("old.tif"), ReadTiff("a-1.tif"));

    ExpectFailure("render a-1.tif dangling.tif", Error,
                  "dangling.tif: The file cannot be used. It is a link to a file that does not exist.");
    EXPECT_EQ(std::filesystem::read_symlink(m_folder.Path("dangling.tif")), "missing.tif");
    // The absence of missing.tif shows that the link was not followed.
    EXPECT_THAT(m_folder.Files(), ElementsAre("a-1.tif", "a.tif", "dangling.tif", "link.tif", "old.tif", "scan.jpg"));
}

TEST_F(SampleHost, WrongUsageIsToldInOneLineAndWritesNothing)
{
    WriteTiff("a.tif", {64});
    Run("prepare a.tif .");
    // Each case pairs the arguments with a text that the message must contain. The limit
    // 99999999999 does not fit in 32 bits, and a-1.tif was prepared without a preview, which is
    // why image 5 is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"", "--help"},
        {"polish a.tif", "command"},
        {"info", "FILE"},
        {"info a.tif b.tif", "b.tif"},
        {"info --skew a.tif", "--skew"},
        {"prepare a.tif ''", "FOLDER"},
        {"prepare a.tif out --limit", "--limit"},
        {"prepare --limit 0 a.tif out", "--limit"},
        {"prepare --limit 99999999999 a.tif out", "--limit"},
        {"prepare --rotate up a.tif out", "'up'"},
        {"prepare --resolution 300 a.tif out", "--resolution"},
        {"prepare --resolution 300x-1 a.tif out", "--resolution"},
        {"prepare --preview 10x10x10 a.tif out", "--preview"},
        {"render --image 6 a-1.tif b.png", "--image"},
        {"render --format 4 a-1.tif b.dcx", "--format"},
        {"render --zoom 1/0 a-1.tif b.png", "--zoom"},
        {"render --image 5 a-1.tif b.png", "a-1.tif: The file has no preview"},
        {"render --image 1 --format 12 a-1.tif b.png", "b.png: A grey or colour image"},
        {"render a-1.tif b.gif", "b.gif"},
    };
    for (const auto& [arguments, mention] : cases)
        ExpectFailure(arguments, WrongUsage, mention);
    // Neither the folder out nor any output file may exist, so wrong usage is found before
    // anything is created.
    EXPECT_THAT(m_folder.Files(), ElementsAre("a-1.tif", "a.tif", "scan.jpg"));
}

// The library may name a file by its full path, and the folder where a file was to be written is not the input.
TEST_F(SampleHost, AFailureNamesTheFileThatItConcernsOnceAsItWasWritten)
{
    // No file may grow beyond 64 of the shell's blocks, which the host hears of as of a full disk.
    constexpr const char* FullDisk = "trap '' XFSZ; ulimit -f 64;";
    WriteDamagedFax("fax.tif");
    // PCX stores the resolution in 16 bits, at most 65535.
    WriteBlankPage("fine.tif", 70000); // more than PCX can hold
    Run("prepare --limit 150 scan.jpg .");
    Run("render --image 1 scan-1.tif old.jpg");
    // Kept to show below that a failed write leaves the earlier file as it was.
    const Bytes old = m_folder.Read("old.jpg");
    std::filesystem::create_symlink("nowhere", m_folder.Path("dirlink"));
    // The first two cases differ only in the ./ before the name, and the message must repeat the
    // argument as it was typed.
    const std::array<std::string, 3> cases[] = {
        {"", "render fax.tif out.png", "fax.tif: The image file is damaged or incomplete."},
        {"", "render ./fax.tif out.png", "./fax.tif: The image file is damaged or incomplete."},
        {FullDisk, "render --image 1 scan-1.tif old.jpg", "old.jpg: The file cannot be used. File too large."},
        {FullDisk, "render --image 1 scan-1.tif new.bmp", "new.bmp: The file cannot be used. File too large."},
        {"", "render fine.tif new.pcx", "new.pcx: The image's resolution is not usable. Give the right one."},
        {"", "prepare fax.tif dirlink", "dirlink: It is a link to a folder that does not exist."},
        {"", "prepare fax.tif dirlink/pages", "dirlink: It is a link to a folder that does not exist."},
    };
    for (const auto& [prelude, arguments, message] : cases) {
        const COutcome outcome = Finish(Start(arguments, prelude));
        EXPECT_EQ(outcome.Status, Error) << arguments;
        // Compares the whole output, so a file name that is given twice or a full path would fail.
        EXPECT_EQ(outcome.Output, "pixelry: " + message + '\n') << arguments;
    }
    EXPECT_EQ(m_folder.Read("old.jpg"), old);
    EXPECT_THAT(m_folder.Files(), ElementsAre("dirlink", "fax.tif", "fine.tif", "old.jpg", "scan-1.tif", "scan.jpg"));
}

TEST_F(SampleHost, AnErrorIsOneLineWithTheNameOfTheFile)
{
    m_folder.Write("noise.tif", RandomBytes(500, 1));
    WriteTiff("a.tif", {64});
    Run("prepare a.tif .");
    const Bytes prepared = m_folder.Read("a-1.tif");
    // Writes to /dev/full fail as on a full disk. In prepare a.tif scan.jpg/out a file stands
    // where a folder is needed. A page may not be rendered onto its own input, which the last line
    // of the test checks by comparing a-1.tif with its earlier bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"info missing.tif", "missing.tif: "},          {"info noise.tif", "noise.tif: "},
        {"info a.tif >/dev/full", "standard output"},   {"prepare noise.tif .", "noise.tif: "},
        {"prepare a.tif scan.jpg/out", "scan.jpg/out"}, {"prepare --resolution 1x10000 a.tif .", "a.tif: "},
        {"render scan.jpg b.png", "scan.jpg: "},        {"render a-1.tif missing/b.png", "missing/b.png: "},
        {"render a-1.tif a-1.tif", "a-1.tif: "},        {"render --zoom 30000/1 a-1.tif b.png", "a-1.tif: "},
    };
    for (const auto& [arguments, mention] : cases)
        ExpectFailure(arguments, Error, mention);
    EXPECT_THAT(m_folder.Files(), ElementsAre("a-1.tif", "a.tif", "noise.tif", "scan.jpg"));
    EXPECT_EQ(m_folder.Read("a-1.tif"), prepared);
}

} // namespace
