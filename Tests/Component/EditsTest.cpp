/*
 * Exercises a document opened from a prepared TIFF file: its edits, its undo and redo, its saving,
 * and the rendering of colour pages that another program has coded. A typical test prepares a
 * small page, renders the stored images, attaches a recording sink and an undo manager through an
 * editing session, edits, and compares images, notes and events with values worked out
 * independently. The helpers at the top compute expected pixels, patch or recode the file behind
 * the document's back, and make disk writes fail on purpose. Black-and-white pages are compared
 * exactly, and pages that an edit codes anew as JPEG within a tolerance. The session must end
 * before its document, which is why many tests hold it in an inner block or declare it after the
 * document.
 */
#include "ComponentTest.h"

#include "ByteOrder.h"
#include "JpegStreams.h"
#include "LibTiff.h"

#include <csignal>
#include <sys/resource.h>
#include <tiffio.h>

namespace {

using enum PrepareImageFlags;

using Edits = CHostTest;
using Saving = CHostTest;
using Rendering = CHostTest;

// A test on this fixture runs once for each pair of rotation and flags in the suite instantiated
// below.
class Transformation : public CHostTest,
                       public testing::WithParamInterface<std::tuple<ImageRotation, TransformFlags>> { };

constexpr std::array AllTransformFlags{TransformFlags::None, TransformFlags::Invert, TransformFlags::Mirror,
                                       TransformFlags::Invert | TransformFlags::Mirror};

// Computes the expected page independently of the document. The order is part of the contract: the
// page is turned first and mirrored afterwards. For a quarter turn the other order gives a
// different picture, since turning right and then mirroring equals mirroring and then turning
// left. Inversion changes samples and not places, so it could stand anywhere.
CPixels Transformed(const CPixels& page, ImageRotation rotation, TransformFlags flags)
{
    const CPixels turned = Turned(page, rotation);
    const CPixels mirrored = HasAny(flags, TransformFlags::Mirror) ? Mirrored(turned) : turned;
    return HasAny(flags, TransformFlags::Invert) ? Inverted(mirrored) : mirrored;
}

// The document hands out the flags first and the rotation second, while the pair holds them the
// other way round, in the order in which Transform takes them.
std::pair<ImageRotation, TransformFlags> TransformationOf(IImageDocument& document)
{
    std::pair<ImageRotation, TransformFlags> transformation;
    document.GetTransformation(&transformation.second, &transformation.first);
    return transformation;
}

constexpr std::pair NoTransformation{ImageRotation::None, TransformFlags::None};

// Builds the two notes that a recording sink takes for one transformation, with the rotation
// before the flags as plain numbers. Undo and redo are announced in the same form, so the tests
// use this for them too.
CRecordingSink::CNotes NotesOfTransform(ImageRotation rotation, TransformFlags flags)
{
    const std::string arguments = ' ' + std::to_string(ToNumber(rotation)) + ' ' + std::to_string(ToNumber(flags));
    return {"BeforeTransform" + arguments, "AfterTransform" + arguments};
}

// The images that a document's file holds.
std::vector<CPixels> StoredImages(IImageDocument& document)
{
    // The order is fixed, and the tests rely on it: 0 is the black-and-white page, 1 the colour
    // page and 2 the preview. An image that the document lacks is skipped, so without a colour
    // page the preview would move up to 1.
    std::vector<CPixels> images;
    for (const ImageType type : {ImageType::Bilevel, ImageType::Color, ImageType::Preview}) {
        if (document.GetImage(type) != nullptr)
            images.push_back(Render(document, type));
    }
    return images;
}

using CEdit = void (*)(IImageDocument& document);

// One edit of each kind: resolution, transformation, modification. Lambdas without captures
// convert to plain function pointers, which lets a test loop over them or pick one by its index,
// as the saving tests do with the transformation at 1.
constexpr std::array<CEdit, 3> EachEdit{
    [](IImageDocument& document) { document.ChangeResolution(200); },
    [](IImageDocument& document) { document.Transform(ImageRotation::Right, TransformFlags::Mirror); },
    [](IImageDocument& document) {
        document.Modify(NewModification({.Cut = {{10, 10, 190, 120}}}).Get());
    },
};

// Of a page prepared at 300 dots per inch, whose colour page is halved to 150.
struct CColorPageEdit {
    const char* Name;
    std::function<void(IImageDocument&, CUndoManager&)> Edit;
    // Half of the page's own resolution: 100 once the page is at 200, and 150 again after an undo
    // back to 300.
    float ColorResolution; // after it
};

// None of these touches a pixel of the colour page: a new resolution alters a label, and dust is
// removed from the black-and-white page. Saving may therefore carry the colour page over, which
// the tests that loop over this list check sample by sample.
const CColorPageEdit EditsThatKeepTheColorPage[] = {
    {"resolution", [](IImageDocument& document, CUndoManager&) { document.ChangeResolution(200); }, 100},
    {"resolution undone",
     [](IImageDocument& document, CUndoManager& manager) {
         document.ChangeResolution(200);
         manager.Undo();
     },
     150},
    {"resolution redone",
     [](IImageDocument& document, CUndoManager& manager) {
         document.ChangeResolution(200);
         manager.Undo();
         manager.Redo();
     },
     100},
    {"dust",
     [](IImageDocument& document, CUndoManager&) {
         document.Modify(NewModification({.DustAreas = {{BoundsOf(document), DustFlags::None, 12}}}).Get());
     },
     150},
};

// While it lives, a write beyond that size fails in any file, as on a full disk.
class CFileSizeLimit {
public:
    // Lowers the soft limit alone. The hard limit stays as it was, because a process without
    // privileges could not raise it again and the destructor would then fail to restore the old
    // state. The limit holds for the whole process, so the object should live no longer than the
    // action under test.
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previousLimit);
        const rlimit limit{bytes, m_previousLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~CFileSizeLimit()
    {
        // The limit goes up before the signal gets its old handler back. In the other order a
        // write between the two steps could still raise SIGXFSZ with its default action, which
        // ends the process.
        setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previousLimit{};
    // This initializer runs before the constructor's body, so the signal is already ignored when
    // the limit drops. A write beyond the limit then returns an error to the caller instead of
    // killing the test program.
    sighandler_t m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
};

// Gives the action more and more room on the disk until it succeeds, and runs the check after each failure.
void FailAtEveryFileSize(const std::function<void()>& action, const std::function<void()>& check)
{
    // The room grows by about half at each step: 0, 100, 250, 475, 812 bytes and so on. Small
    // sizes are tried closely, where a file's first parts are written, and a large file still
    // takes few rounds.
    for (rlim_t bytes = 0;; bytes += 100 + bytes / 2) {
        const std::string error = ErrorKeyOf([&] {
            // The limit ends with this lambda, before the check runs, so the check itself may
            // write files and render images freely.
            const CFileSizeLimit limit(bytes);
            action();
        });
        if (error.empty()) {
            // An action that succeeds with no room at all has written nothing to disk, and the
            // loop would have tested no failure.
            EXPECT_GT(bytes, 0u);
            return;
        }
        SCOPED_TRACE(bytes);
        // A different error ends the loop here. ASSERT_EQ returns from this function and not from
        // the calling test, which goes on with its next statement.
        ASSERT_EQ(error, "ERR_FILE");
        check();
    }
}

// Sets both resolutions of a page of a TIFF file of Intel byte order in place, in dots per inch.
void SetPageResolution(const CScratchFolder& folder, const std::string& name, int pageIndex, uint32_t dotsPerInch)
{
    // A TIFF header holds the offset of the first directory at byte 4. A directory is a count of 2
    // bytes, that many entries of 12 bytes, and the offset of the next directory; the last 4 bytes
    // of an entry hold its value or the offset of it.
    constexpr size_t FirstDirectoryLink = 4;
    constexpr size_t CountBytes = 2;
    constexpr size_t EntryBytes = 12;
    constexpr size_t EntryValueField = 8;

    Bytes file = folder.Read(name);
    auto directory = LoadInteger<uint32_t>(file, FirstDirectoryLink);
    // Follows the links from page to page. A directory at offset 8 with 10 entries has its link at
    // 8 + 2 + 10 * 12 = 130. The index must name a page that exists, because the 0 that ends the
    // chain is not treated as an end.
    for (int page = 0; page < pageIndex; ++page)
        directory =
            LoadInteger<uint32_t>(file, directory + CountBytes + LoadInteger<uint16_t>(file, directory) * EntryBytes);
    const auto entryCount = LoadInteger<uint16_t>(file, directory);
    for (uint16_t i = 0; i < entryCount; ++i) {
        const size_t entry = directory + CountBytes + i * EntryBytes;
        const auto tag = LoadInteger<uint16_t>(file, entry);
        if (tag == TIFFTAG_XRESOLUTION || tag == TIFFTAG_YRESOLUTION) {
            // A resolution is a fraction of two 32-bit integers, 8 bytes in all, too long for the
            // entry itself. The entry therefore holds an offset, and the numbers are overwritten
            // where they stand, so the file keeps its length and its other offsets stay valid.
            const auto value = LoadInteger<uint32_t>(file, entry + EntryValueField);
            StoreInteger<uint32_t>(file, value, dotsPerInch);
            // With a denominator of 1 the fraction is the whole number of dots, whatever
            // denominator stood there before.
            StoreInteger<uint32_t>(file, value + sizeof(uint32_t), 1);
        }
    }
    folder.Write(name, file);
}

// The samples of each JPEG page of a TIFF file, as libjpeg decodes the stream that libtiff finds there.
std::vector<CPixels> DecodeJpegPages(const CScratchFolder& folder, const std::string& name)
{
    // libtiff is used to find the parts of the stream, and the bytes are taken from the file as
    // they lie there. Equal results before and after a save therefore speak for the stored data,
    // with no conversion by the document in between.
    const CLibTiff tiff = OpenLibTiff(folder.Path(name));
    const Bytes file = folder.Read(name);
    std::vector<CPixels> pages;
    // Opening has already read the first directory, so the loop body runs before the first
    // advance. The continue below still reaches TIFFReadDirectory, which stands in the loop's own
    // step.
    for (bool hasPage = true; hasPage; hasPage = TIFFReadDirectory(tiff.get()) == 1) {
        uint64_t headerOffset = 0;
        uint64_t headerSize = 0;
        // Pages without a JPEG header, such as the black-and-white one, add nothing, so positions
        // in the result are not page numbers.
        if (TIFFGetField(tiff.get(), TIFFTAG_JPEGIFOFFSET, &headerOffset) != 1)
            continue;
        TIFFGetField(tiff.get(), TIFFTAG_JPEGIFBYTECOUNT, &headerSize);
        // The header comes first and the strips follow in their order, which together make one
        // stream that a JPEG decoder can read. A strip alone would lack the tables.
        Bytes stream(file.begin() + headerOffset, file.begin() + headerOffset + headerSize);
        for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff.get()); ++strip) {
            const auto begin = file.begin() + TIFFGetStrileOffset(tiff.get(), strip);
            stream.insert(stream.end(), begin, begin + TIFFGetStrileByteCount(tiff.get(), strip));
        }

        pages.push_back(DecodeJpeg(stream));
    }
    return pages;
}

// The tags that libtiff does not know, with their types.
void CopyPrivateTags(TIFF* from, TIFF* to)
{
    constexpr uint32_t FirstPrivateTag = 32000;
    for (int i = 0; i < TIFFGetTagListCount(from); ++i) {
        const uint32_t tag = TIFFGetTagListEntry(from, i);
        // For a tag that it does not know, libtiff passes a 32-bit count and a pointer to the
        // values, which stay the property of the source file. The count must have this width,
        // since libtiff writes through the pointer without knowing its type.
        uint32_t count = 0;
        const void* data = nullptr;
        if (tag < FirstPrivateTag || TIFFGetField(from, tag, &count, &data) != 1)
            continue;
        static char name[] = "Private"; // libtiff keeps it
        // Declares the tag to the target as libtiff holds it for the source: the same data type,
        // any number of values, and the count passed as an argument. That last flag has to match
        // the call of TIFFSetField below, which gives a count before the data.
        const TIFFFieldInfo field{
            tag,          TIFF_VARIABLE2, TIFF_VARIABLE2, TIFFFieldDataType(TIFFFieldWithTag(from, tag)),
            FIELD_CUSTOM, true,           true,           name};
        // The declaration must come before the value, because libtiff refuses to set a tag that it
        // has no field for.
        TIFFMergeFieldInfo(to, &field, 1);
        TIFFSetField(to, tag, count, data);
    }
}

// The prepared file as a program leaves it that codes every page anew, with LZW or uncompressed, and keeps all the
// tags that it does not code: the colour page then holds RGB samples, such as we read but do not write.
void RecodeWithLibTiff(const CScratchFolder& folder, const std::string& name, uint16_t compression = COMPRESSION_LZW)
{
    {
        // Both files are open in this block alone. They must be closed before the rename, so that
        // the new file is complete when it takes the place of the old one.
        const CLibTiff from = OpenLibTiff(folder.Path(name), "r");
        const CLibTiff to = OpenLibTiff(folder.Path("recoded.tif"), "w");
        // Two readers walk the file side by side: the index selects the pixels, and the source's
        // current directory gives the tags. They move on together at the end of the loop, or a
        // page would get the tags of another.
        for (int index = 0;; ++index) {
            const CPixels page = ReadTiffPage(folder.Name(name), index);
            uint16_t bits = 0;
            TIFFGetField(from.get(), TIFFTAG_BITSPERSAMPLE, &bits);
            // The number of bits decides, since a page of one channel may be grey as well as
            // black-and-white.
            const bool isBilevel = bits == 1;
            TIFFSetField(to.get(), TIFFTAG_IMAGEWIDTH, page.Width);
            TIFFSetField(to.get(), TIFFTAG_IMAGELENGTH, page.Height);
            TIFFSetField(to.get(), TIFFTAG_BITSPERSAMPLE, isBilevel ? 1 : CHAR_BIT);
            TIFFSetField(to.get(), TIFFTAG_SAMPLESPERPIXEL, page.Channels);
            TIFFSetField(to.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(to.get(), TIFFTAG_COMPRESSION, compression);
            TIFFSetField(to.get(), TIFFTAG_PHOTOMETRIC,
                         page.Channels == ColorPixelBytes ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
            // The whole page is one strip, which is why a single write to strip 0 below stores all
            // of it.
            TIFFSetField(to.get(), TIFFTAG_ROWSPERSTRIP, page.Height);
            // Copied where the source has it and left unset where it has none, so the recoded page
            // does not claim a type that the original did not state.
            uint32_t subfileType = 0;
            if (TIFFGetField(from.get(), TIFFTAG_SUBFILETYPE, &subfileType) == 1)
                TIFFSetField(to.get(), TIFFTAG_SUBFILETYPE, subfileType);
            for (const uint32_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) {
                float resolution = 0;
                TIFFGetField(from.get(), tag, &resolution);
                TIFFSetField(to.get(), tag, resolution);
            }
            TIFFSetField(to.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            CopyPrivateTags(from.get(), to.get());

            // Pages of 1 bit are packed into bitmap rows, while others go in as they are, one byte
            // for a sample.
            Bytes rows = isBilevel ? ToBitmapRows(page) : page.Samples;
            TIFFWriteEncodedStrip(to.get(), 0, rows.data(), std::ssize(rows));
            // Finishes the page and begins an empty one, so the tags have to be set again in each
            // round.
            TIFFWriteDirectory(to.get());
            if (TIFFReadDirectory(from.get()) != 1)
                break;
        }
    }
    std::filesystem::rename(folder.Path("recoded.tif"), folder.Path(name));
}

// The page as another reader sees it, with the facts that tests compare beside the pixels. A
// resolution stays 0 if the file gives none.
struct CStoredTiffPage {
    CPixels Pixels;
    int Compression = 0;
    float XResolution = 0;
    float YResolution = 0;
};

// A page of 8-bit samples, as libtiff decodes it.
CStoredTiffPage ReadLibTiffPage(const std::string& path, int pageIndex)
{
    const CLibTiff tiff = OpenLibTiff(path, "r");
    TIFFSetDirectory(tiff.get(), pageIndex);
    // libtiff stores through these pointers without knowing their types, so the widths must be
    // those it uses for each tag: 32 bits for the sides, 16 for the samples and the compression.
    // The compression is widened to int afterwards.
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 0;
    uint16_t compression = 0;
    CStoredTiffPage page;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // The defaulted form gives 1 where the file leaves the tag out, as TIFF prescribes.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &page.XResolution);
    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &page.YResolution);
    page.Compression = compression;
    page.Pixels = CPixels(static_cast<int>(width), static_cast<int>(height), samples);
    // Rows are read from the top down, as compressed strips demand, and straight into the pixels.
    // That fits because the samples are 8 bits wide and a row of them has the layout of a row of
    // CPixels.
    for (uint32_t y = 0; y < height; ++y)
        TIFFReadScanline(tiff.get(), &page.Pixels.At(0, static_cast<int>(y)), y);
    return page;
}

} // namespace

// Every rotation is combined with all four sets of flags, including the pair that changes nothing,
// which is still expected to be announced and undone like the others.
INSTANTIATE_TEST_SUITE_P(All, Transformation,
                         testing::Combine(testing::ValuesIn(AllRotations), testing::ValuesIn(AllTransformFlags)));

// Transforms, undoes and redoes, and checks at each stage what the sink was told. TakeNotes has to
// run after each step, so that the next expectation sees the notes of one step alone.
TEST_P(Transformation, IsUndoneAndRedoneExactly)
{
    const auto [rotation, flags] = GetParam();
    const auto document = OpenPrepared(SmallColorPage(), MeasureSkew | AddPreview);
    const std::vector<CPixels> before = StoredImages(*document);
    CEditingSession session(*document);

    document->Transform(rotation, flags);
    EXPECT_EQ(session.Sink.TakeNotes(), NotesOfTransform(rotation, flags));
    const std::vector<CPixels> after = StoredImages(*document);
    EXPECT_EQ(after[0], Transformed(before[0], rotation, flags));
    // The colour page and the preview may differ a little from the computed ones, because lossy
    // coding stands between them.
    for (const int i : {1, 2})
        EXPECT_LT(MeanDifference(after[i], Transformed(before[i], rotation, flags)), JpegDifference);

    // What mirrors is its own inverse.
    const bool isTurnedBack = IsQuarterTurn(rotation) && !HasAny(flags, TransformFlags::Mirror);
    const auto opposite = rotation == ImageRotation::Left ? ImageRotation::Right : ImageRotation::Left;
    session.Manager.Undo();
    EXPECT_EQ(session.Sink.TakeNotes(), NotesOfTransform(isTurnedBack ? opposite : rotation, flags));
    EXPECT_EQ(Render(*document), before[0]);
    // The document sums up its transformations since it was read, and the undo has to bring that
    // sum back to nothing too.
    EXPECT_EQ(TransformationOf(*document), NoTransformation);

    session.Manager.Redo();
    EXPECT_EQ(session.Sink.TakeNotes(), NotesOfTransform(rotation, flags));
    EXPECT_EQ(Render(*document), after[0]);
    EXPECT_EQ(session.Sink.LastDocument, document.Get());
    EXPECT_TRUE(document->IsModified());
}

// A new resolution is a new label and no scaling: the page's pixels and the whole preview must
// come out equal at each stage, while the resolutions of the page and its deskewed colour image
// follow. Undo and redo send the same two notes as the edit itself.
TEST_F(Edits, AChangeOfResolutionIsUndoneAndRedoneExactly)
{
    const auto document = OpenPrepared(SmallColorPage(), AddPreview);
    const std::vector<CPixels> before = StoredImages(*document);
    CEditingSession session(*document);
    const auto expectResolution = [&](int resolution) {
        EXPECT_THAT(session.Sink.TakeNotes(), ElementsAre("BeforeChangeResolution", "AfterChangeResolution"));
        EXPECT_EQ(ResolutionOf(*document), (CSize{resolution, resolution}));
        EXPECT_EQ(ResolutionOf(*document, ImageType::DeskewedColor), (CSize{resolution, resolution}));
        EXPECT_EQ(Render(*document), before[0]);
        EXPECT_EQ(Render(*document, ImageType::Preview), before[2]);
    };
    document->ChangeResolution(200);
    expectResolution(200);
    session.Manager.Undo();
    expectResolution(300);
    session.Manager.Redo();
    expectResolution(200);

    // After the redo the event is back in the undo list, so there is one to look at. It answers 0
    // to a query and announces no interface beyond its own.
    IUndoEvent& event = *session.Manager.UndoEvents.at(0);
    EXPECT_EQ(event.Query(1, 2, 3), 0);
    EXPECT_THAT(AnnouncedInterfaces(event), ElementsAre(IUndoEvent::IID));
}

// Each page keeps its share of the resolution, rounded to whole dots as any reading gives it, and gets its own back.
TEST_F(Edits, AChangeOfResolutionKeepsTheRatioOfThePagesAndItsUndoRestoresEachPage)
{
    struct CCase {
        CSize Resolution;
        PrepareImageFlags Flags;
        CSize Color; // at 300 dots per inch for the black-and-white page
        CSize At200;
        CSize At301;
    };
    // The colour page's own resolution over 300 is its share. In the first case that is one half:
    // 200 gives 100, and 301 gives 150.5, rounded up to 151. In the second case the sides differ,
    // so 200 gives 200 by 100 and 301 gives 301 by 151.
    const CCase cases[] = {
        {{300, 300}, LimitResolution | AddPreview, {150, 150}, {100, 100}, {151, 151}},
        {{300, 150}, AddPreview, {300, 150}, {200, 100}, {301, 151}},
    };
    for (const CCase& test : cases) {
        const auto document =
            OpenDocument(PreparePage(SmallGrayPage(), m_folder.Name("page.tif"), test.Flags, test.Resolution));
        // The preview's resolution is taken once and expected at every stage, since a change of
        // the page's resolution leaves it as it is.
        const CSize preview = ResolutionOf(*document, ImageType::Preview);
        CEditingSession session(*document);
        const auto expectResolutions = [&](int bilevel, CSize color) {
            EXPECT_EQ(ResolutionOf(*document), (CSize{bilevel, bilevel}));
            EXPECT_EQ(ResolutionOf(*document, ImageType::Color), color);
            EXPECT_EQ(ResolutionOf(*document, ImageType::DeskewedColor), color);
            EXPECT_EQ(ResolutionOf(*document, ImageType::Preview), preview);
        };
        expectResolutions(300, test.Color);
        document->ChangeResolution(200);
        expectResolutions(200, test.At200);
        document->ChangeResolution(301);
        expectResolutions(301, test.At301);

        session.Manager.Undo();
        expectResolutions(200, test.At200);
        session.Manager.Undo();
        expectResolutions(300, test.Color);
        session.Manager.Redo();
        expectResolutions(200, test.At200);
        session.Manager.Redo();
        expectResolutions(301, test.At301);
        EXPECT_THAT(session.Sink.TakeNotes(), testing::Each(testing::EndsWith("ChangeResolution")));
    }
}

// Whole dots tell the ratio of the pages only roughly, at a low resolution and at 150 of 299 as well, yet the colour
// page keeps its share of any resolution and comes back to its own, by edits, by undo, and across a save. A halved page
// has half of any resolution, a half rounded up, and one dot at least.
TEST_F(Edits, AChangeOfResolutionComesBackFromAnyOther)
{
    struct CCase {
        CSize Resolution;
        PrepareImageFlags Flags;
        CSize Color; // at 300 dots per inch for the black-and-white page
    };
    const CCase cases[] = {
        {{300, 300}, LimitResolution | AddPreview, {150, 150}},
        {{300, 150}, AddPreview, {300, 150}},
    };
    // The ways lead through values where rounding loses the ratio. At 299 a halved page has 149.5,
    // shown as 150; worked out from these whole dots, 300 would give 300 * 150 / 299 = 150.5 and
    // so 151, not the 150 it began with. At 1 both pages show one dot, and half would be lost
    // altogether.
    const std::vector<int> ways[] = {{3}, {7}, {1}, {299}, {5, 11, 2}, {1, 9, 3, 1}, {301, 13, 599}};
    for (const CCase& test : cases) {
        const auto share = [&](int resolution) {
            // Adding 150 before dividing by 300 rounds to the nearest dot with halves upwards. For
            // a colour page of 150, a resolution of 3 gives (450 + 150) / 300 = 2, and 7 gives
            // (1050 + 150) / 300 = 4.
            const auto side = [&](int color) { return std::max((resolution * color + 150) / 300, 1); };
            return CSize{side(test.Color.cx), side(test.Color.cy)};
        };
        for (const std::vector<int>& way : ways) {
            SCOPED_TRACE(testing::Message() << test.Color.cy << " dpi, through " << testing::PrintToString(way));
            // Each way starts from a file prepared anew, since the run before it has saved to the
            // same name.
            const CUnicodeString name =
                PreparePage(SmallGrayPage(), m_folder.Name("page.tif"), test.Flags, test.Resolution);
            {
                const auto document = OpenDocument(name);
                CEditingSession session(*document);
                for (const int resolution : way) {
                    document->ChangeResolution(resolution);
                    EXPECT_EQ(ResolutionOf(*document, ImageType::Color), share(resolution)) << resolution;
                }
                document->ChangeResolution(300);
                EXPECT_EQ(ResolutionOf(*document, ImageType::Color), test.Color);
                // Undoes every step of the way and the final return to 300. One redo afterwards
                // brings back the first step alone, so the file is saved at way.front().
                while (!session.Manager.UndoEvents.empty())
                    session.Manager.Undo();
                EXPECT_EQ(ResolutionOf(*document), (CSize{300, 300}));
                EXPECT_EQ(ResolutionOf(*document, ImageType::Color), test.Color);

                // Saved on the way, and taken further by the document read again.
                session.Manager.Redo();
                document->Save();
            }
            const auto document = OpenDocument(name);
            // The share must survive the file: this document has not seen the original resolutions
            // and can rely on nothing but what was saved.
            EXPECT_EQ(ResolutionOf(*document, ImageType::Color), share(way.front()));
            for (const int resolution : {way.back(), 300})
                document->ChangeResolution(resolution);
            document->Save();
            // Page 1 is the colour page. Its stored numbers are checked apart from the document,
            // so a rounding in the document's own answers could not hide a wrong value in the
            // file.
            const CTiffDirectory color = ReadTiffDirectories(m_folder.Path("page.tif")).at(1);
            EXPECT_EQ(std::pair(color.XResolution, color.YResolution),
                      std::pair(static_cast<float>(test.Color.cx), static_cast<float>(test.Color.cy)));
            EXPECT_EQ(ResolutionOf(*OpenDocument(name), ImageType::Color), test.Color);
        }
    }
}

// Another program may change the colour page's resolution on its own, so that it disagrees with the page's size. The
// page keeps the ratio of the two resolutions, and refuses a product that no page can hold.
TEST_F(Edits, AColourPageRelabelledOnItsOwnKeepsTheRatioOfTheResolutions)
{
    // Twice this is 2147483646, the largest even number that an int can hold, so a colour page at
    // double resolution just fits.
    constexpr int Largest = INT32_MAX / 2;
    // Against a page at 300, a label of 200 means two thirds: 600 gives 400, 30 gives 20, and 451
    // gives 300.67, rounded to 301. A label of 600 means double. Both ways end at 300, where the
    // label has to be exact again.
    const std::tuple<int, std::vector<std::pair<int, int>>> cases[] = {
        {200, {{600, 400}, {30, 20}, {451, 301}, {300, 200}}},
        {600, {{150, 300}, {Largest, 2 * Largest}, {1, 2}, {300, 600}}},
    };
    for (const auto& [relabelled, way] : cases) {
        SCOPED_TRACE(relabelled);
        const CUnicodeString name = PreparePage(SmallGrayPage(), m_folder.Name("page.tif"), LimitResolution);
        // Preparation halved the colour page to 150, so the new label no longer agrees with its
        // number of pixels. The file is changed before the document opens it.
        SetPageResolution(m_folder, "page.tif", 1, relabelled);
        const auto document = OpenDocument(name);
        ASSERT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{relabelled, relabelled}));
        for (const auto& [resolution, color] : way) {
            document->ChangeResolution(resolution);
            EXPECT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{color, color})) << resolution;
        }
        if (relabelled > 300) {
            // Double of Largest + 1 is 2147483648, one more than an int can hold. The refusal must
            // leave the page at 300, the last step of the way. At two thirds the same resolution
            // would fit, so that case is left out.
            EXPECT_ERROR(document->ChangeResolution(Largest + 1), "ERR_TSL32_INCORRECT_RESOLUTION");
            EXPECT_EQ(ResolutionOf(*document), (CSize{300, 300}));
        }
        document->Save();
        EXPECT_EQ(ReadTiffDirectories(m_folder.Path("page.tif")).at(1).XResolution, static_cast<float>(relabelled));
        EXPECT_EQ(ResolutionOf(*OpenDocument(name), ImageType::Color), (CSize{relabelled, relabelled}));
    }
}

// libtiff reads a resolution as a float, which is exact up to 2^24 and for 2^30; the document read again gives it
// whole. A halved colour page has half of any resolution, a half rounded up.
TEST_F(Edits, AChangeOfResolutionStoresAnyResolutionThatAPageCanHold)
{
    const auto resolutionsOf = [](const CTiffDirectory& page) { return std::pair(page.XResolution, page.YResolution); };
    // Expected values pass through the same rounding to float as those libtiff returns, so they
    // can be compared even for INT32_MAX, which a float cannot hold exactly. The document opened
    // at the end checks the whole number.
    const auto square = [](int dots) { return std::pair(static_cast<float>(dots), static_cast<float>(dots)); };
    for (const bool isHalved : {false, true}) {
        // Multiplied by the page's 300, 7158278 gives 2147483400, which still fits a signed 32-bit
        // number, while 7158279 gives 2147483700, which does not. Arithmetic in 32 bits would go
        // wrong from the second value on.
        for (const int resolution : {7'158'278, 7'158'279, 1'000'000'000, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << resolution << (isHalved ? ", halved" : ""));
            const CUnicodeString name = PreparePage(SmallGrayPage(), m_folder.Name("page.tif"),
                                                    isHalved ? LimitResolution | AddPreview : AddPreview);
            const CTiffDirectory preview = ReadTiffDirectories(m_folder.Path("page.tif")).at(2);
            // The sum is made in 64 bits, because INT32_MAX + 1 would overflow an int. Half of it
            // is 1073741824.
            const int color = isHalved ? static_cast<int>((int64_t{resolution} + 1) / 2) : resolution;
            const auto document = OpenDocument(name);
            document->ChangeResolution(resolution);
            EXPECT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{color, color}));
            document->Save();

            const std::vector<CTiffDirectory> pages = ReadTiffDirectories(m_folder.Path("page.tif"));
            ASSERT_EQ(pages.size(), 3u);
            EXPECT_EQ(resolutionsOf(pages[0]), square(resolution));
            EXPECT_EQ(resolutionsOf(pages[1]), square(color));
            EXPECT_EQ(resolutionsOf(pages[2]), resolutionsOf(preview));
            EXPECT_EQ(ResolutionOf(*OpenDocument(name), ImageType::Color), (CSize{color, color}));
        }
    }
}

// Only another program makes a colour page finer than its black-and-white copy.
TEST_F(Edits, AChangeOfResolutionThatNoColourPageCanHoldIsRefusedAsByAReader)
{
    // Prepared without a limit, the colour page stays at 300. Relabelling the first page as 150
    // then makes the colour page twice as fine.
    const CUnicodeString name = PreparePage(SmallGrayPage(), m_folder.Name("page.tif"));
    SetPageResolution(m_folder, "page.tif", 0, 150);
    ASSERT_EQ(ReadTiffDirectories(m_folder.Path("page.tif")).at(0).XResolution, 150);
    const auto document = OpenDocument(name);
    ASSERT_EQ(ResolutionOf(*document), (CSize{150, 150}));
    ASSERT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{300, 300}));

    CEditingSession session(*document);
    constexpr int Largest = INT32_MAX / 2;
    document->ChangeResolution(Largest);
    EXPECT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{2 * Largest, 2 * Largest}));
    // Discards the notes of the change that was accepted, so that the list below can be empty only
    // if the refused ones told the sinks nothing.
    session.Sink.TakeNotes();
    for (const int resolution : {Largest + 1, INT32_MAX})
        EXPECT_ERROR(document->ChangeResolution(resolution), "ERR_TSL32_INCORRECT_RESOLUTION");
    EXPECT_THAT(session.Sink.TakeNotes(), IsEmpty());
    // The one event belongs to the accepted change; a refusal must not leave a step that undoes
    // nothing.
    EXPECT_EQ(session.Manager.UndoEvents.size(), 1u);
    EXPECT_EQ(ResolutionOf(*document), (CSize{Largest, Largest}));

    document->Save();
    const std::vector<CTiffDirectory> pages = ReadTiffDirectories(m_folder.Path("page.tif"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].XResolution, static_cast<float>(Largest));
    EXPECT_EQ(pages[1].XResolution, static_cast<float>(2 * Largest));
    EXPECT_EQ(ResolutionOf(*OpenDocument(name), ImageType::Color), (CSize{2 * Largest, 2 * Largest}));
}

// Cuts, inverts and paints in a single modification, for pages of three kinds, and expects one
// undo step for the whole.
TEST_F(Edits, AModificationIsUndoneAndRedoneExactly)
{
    const CRect cut{10, 5, 190, 125};
    const CRect inverted{20, 10, 80, 60};
    const CRect painted{100, 70, 160, 110};
    for (const CPixels& page : {SmallPage(), SmallGrayPage(), SmallColorPage()}) {
        const auto document = OpenPrepared(page, AddPreview);
        const std::vector<CPixels> before = StoredImages(*document);
        CEditingSession session(*document);

        document->Modify(NewModification({.Cut = {cut}, .Invert = {inverted}, .Paint = {{painted, BlackColor}}}).Get());
        EXPECT_THAT(session.Sink.TakeNotes(), ElementsAre("BeforeModify", "AfterModify"));
        const std::vector<CPixels> after = StoredImages(*document);
        // Builds the expected image from the old one. The areas are given in coordinates of the
        // uncut page, so painting and inverting come before the crop. The two areas do not
        // overlap, so their own order makes no difference.
        const auto modified = [&](CPixels image) {
            image.Fill(painted, image.Channels == 1 ? CPixels::Black : 0);
            for (int y = inverted.top; y < inverted.bottom; ++y) {
                // Covers one row of the area as a run of samples, its width times the channels,
                // which inverts all channels of each pixel.
                for (uint8_t& sample : std::span(&image.At(inverted.left, y), inverted.Width() * image.Channels))
                    sample = ~sample;
            }
            return Cropped(image, cut);
        };
        EXPECT_EQ(after[0], modified(before[0]));
        EXPECT_LT(MeanDifference(after[1], modified(before[1])), JpegDifference);
        // The preview shrinks with the page: its width should be 100 times the cut's 180 pixels
        // over the old width, give or take two for rounding.
        EXPECT_NEAR(after[2].Width, 100 * cut.Width() / page.Width, 2);

        session.Manager.Undo();
        // An undo sends the closing note without the opening one, unlike the edit and the redo.
        // The images are then compared with no tolerance, so a second coding of the colour page
        // would show.
        EXPECT_THAT(session.Sink.TakeNotes(), ElementsAre("AfterModify"));
        EXPECT_EQ(StoredImages(*document), before);
        session.Manager.Redo();
        EXPECT_THAT(session.Sink.TakeNotes(), ElementsAre("BeforeModify", "AfterModify"));
        EXPECT_EQ(StoredImages(*document), after);
    }
}

// Mixes all kinds of edits and records the state after each. Errors that a single undo would not
// show, such as a skew or a resolution restored to the wrong step, appear when the history is
// walked to its start and back.
TEST_F(Edits, AHistoryOfMixedEditsOfASkewedPageIsWalkedBothWays)
{
    const auto document = OpenPrepared(SkewedPage(0.03), MeasureSkew | MeasureDust | AddPreview);
    CEditingSession session(*document);
    const auto state = [&] {
        return std::tuple(Render(*document), Render(*document, ImageType::DeskewedColor), ResolutionOf(*document),
                          document->GetSkewSlope());
    };
    // Entry 0 is the page before any edit, so entry i is the state after i edits.
    std::vector history{state()};
    const auto edit = [&](const std::function<void()>& action) {
        action();
        history.push_back(state());
    };
    edit([&] { document->Transform(ImageRotation::None, TransformFlags::Mirror); });
    // Mirroring reverses the sense of the skew, so the slope changes its sign. The later steps
    // compare it as part of the state.
    EXPECT_NEAR(document->GetSkewSlope().ToDouble(), -0.03, 0.002);
    edit([&] { document->Modify(NewModification({.Cut = {{60, 50, 800, 600}}}).Get()); });
    edit([&] { document->ChangeResolution(240); });
    edit([&] { document->Modify(NewModification({.Zoom = {1, 2}}).Get()); });
    edit([&] { document->Transform(ImageRotation::Left, TransformFlags::Invert); });

    // With six states, i takes the values 4 down to 0: the test compares the old value and the
    // body sees the reduced one. This avoids an unsigned counter that would have to go below 0 to
    // stop.
    for (size_t i = history.size() - 1; i-- > 0;) {
        session.Manager.Undo();
        EXPECT_EQ(state(), history[i]) << i;
    }
    for (size_t i = 1; i < history.size(); ++i) {
        session.Manager.Redo();
        EXPECT_EQ(state(), history[i]) << i;
    }
}

TEST_F(Edits, RemovingDustLeavesTheOtherPagesAlone)
{
    // Clears a band of the page, so that the speck of 3 by 3 pixels put into it is the only mark
    // there. After the edit the band must be white again.
    const CPixels clean = Filled(SmallPage(), {0, 100, 203, 131}, CPixels::White);
    const auto document = OpenPrepared(ScannedPage(Filled(clean, {50, 115, 53, 118}, CPixels::Black), 3), AddPreview);
    const std::vector<CPixels> before = StoredImages(*document);
    // Makes sure that preparation has kept the speck, since otherwise the edit would have nothing
    // to remove and the test would pass idly.
    ASSERT_TRUE(before[0].IsBlack(51, 116));

    document->Modify(NewModification({.DustAreas = {{BoundsOf(*document), DustFlags::None, 12}}}).Get());
    // The area covers the whole page, yet outside the band not one pixel may change, and the
    // colour page and the preview stay equal to the sample.
    EXPECT_THAT(StoredImages(*document),
                ElementsAre(Filled(before[0], {0, 100, 203, 131}, CPixels::White), before[1], before[2]));
}

// A turn to the left swaps 300 by 150 into 150 by 300, and a half turn leaves that as it is. Left
// and then half round make one turn to the right, which is how the document sums them up.
TEST_F(Edits, AQuarterTurnExchangesUnequalResolutions)
{
    const auto document = OpenDocument(PreparePage(SmallGrayPage(), m_folder.Name("page.tif"), None, {300, 150}));
    document->Transform(ImageRotation::Left, TransformFlags::None);
    EXPECT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{150, 300}));
    document->Transform(ImageRotation::Down, TransformFlags::None);
    EXPECT_EQ(ResolutionOf(*document, ImageType::Color), (CSize{150, 300}));
    EXPECT_EQ(TransformationOf(*document), std::pair(ImageRotation::Right, TransformFlags::None));
}

TEST_F(Edits, ACutSmallerThanAPixelOfThePreviewIsMade)
{
    PreparePage(ScannedPage(TextPage(500, 400), 1), m_folder.Name("page.tif"), LimitResolution | AddPreview);
    // A single pixel inside, a column one pixel wide and the last pixel of the page. Each is less
    // than one pixel of the small preview in at least one direction, so a size rounded down there
    // could become 0.
    for (const CRect& cut : {CRect{101, 101, 102, 102}, CRect{0, 0, 1, 400}, CRect{499, 399, 500, 400}}) {
        // The edits are not saved, so each round opens the same unchanged file.
        const auto document = OpenDocument(m_folder.Name("page.tif"));
        const CPixels before = Render(*document);
        document->Modify(NewModification({.Cut = {cut}, .Invert = {cut}}).Get());
        EXPECT_EQ(StoredImages(*document).at(0), Inverted(Cropped(before, cut)));
    }
}

// With the priorities 5, 5, 10 and 1 the order is C, A, B, D: the highest first, and A before B
// because it was advised earlier. One edit notifies twice, before and after, which gives CABD
// twice and, once A has left, CBD twice.
TEST_F(Edits, SinksAreToldByPriorityAndThenInTheOrderOfTheirAdvising)
{
    const auto document = OpenPrepared(SmallPage());
    constexpr std::array Priorities{5, 5, 10, 1};
    std::array<CRecordingSink, Priorities.size()> sinks;
    std::string order;
    for (size_t i = 0; i < sinks.size(); ++i) {
        sinks[i].OnCall = [&order, i] { order += "ABCD"[i]; };
        document->Advise(&sinks[i], Priorities[i]);
    }
    // A sink that is already advised may not be advised again, even with another priority. To
    // leave twice is allowed, as the second Unadvise below shows.
    EXPECT_ASSERTION(document->Advise(&sinks[0], 0));
    document->ChangeResolution(100);
    document->Unadvise(&sinks[0]);
    document->Unadvise(&sinks[0]);
    document->ChangeResolution(200);
    EXPECT_EQ(order, "CABDCABDCBDCBD");
    EXPECT_FALSE(document->IsAdvised(&sinks[0]));
    EXPECT_TRUE(document->IsAdvised(&sinks[1]));
}

// Sinks A, B and C have one priority and D a higher one. The first call of the acting sink changes the list.
TEST_F(Edits, EverySinkAdvisedWhenANotificationStartsHearsItOnce)
{
    using CSinks = std::array<CRecordingSink, 4>;
    struct CCase {
        char Actor;
        std::function<void(IImageDocument&, CSinks&)> Change;
        std::string Before; // the sinks told, in order
        std::string After;
    };
    // A sink removed during a notification is not told any more, unless it has had its turn, and
    // no other is skipped. One that joins waits for the next: D then comes first by its priority.
    // B, removed and advised again by A, counts as new, so it misses the first round and stands
    // last in the second.
    const CCase cases[] = {
        {'A', [](IImageDocument& document, CSinks& sinks) { document.Unadvise(&sinks[0]); }, "ABC", "BC"},
        {'A', [](IImageDocument& document, CSinks& sinks) { document.Unadvise(&sinks[2]); }, "AB", "AB"},
        {'B', [](IImageDocument& document, CSinks& sinks) { document.Unadvise(&sinks[0]); }, "ABC", "BC"},
        {'A', [](IImageDocument& document, CSinks& sinks) { document.Advise(&sinks[3], 10); }, "ABC", "DABC"},
        {'A',
         [](IImageDocument& document, CSinks& sinks) {
             document.Unadvise(&sinks[1]);
             document.Advise(&sinks[1], 5);
         },
         "AC", "ACB"},
    };
    const auto document = OpenPrepared(SmallPage());
    for (const CCase& test : cases) {
        CSinks sinks;
        std::string told;
        bool hasActed = false;
        for (size_t i = 0; i < sinks.size(); ++i) {
            const char letter = static_cast<char>('A' + i);
            // The letter is captured by value because it ends with each round of the loop; the
            // rest outlives the calls and is shared by reference.
            sinks[i].OnCall = [&, letter] {
                told += letter;
                // The exchange runs only for the acting sink, and it returns true from the second
                // call on. The change is thus made once, in the opening notification, and the
                // closing one shows its effect.
                if (letter == test.Actor && !std::exchange(hasActed, true))
                    test.Change(*document, sinks);
            };
        }
        for (size_t i = 0; i < 3; ++i)
            document->Advise(&sinks[i], 5);

        // From the second case on the document is already at 100, and the edit is still expected
        // to notify.
        document->ChangeResolution(100);
        EXPECT_EQ(told, test.Before + test.After) << test.Before << " then " << test.After;
        // The document serves all the cases while the sinks last for one, so all of them must
        // leave before they are destroyed. D is included, whether it joined or not.
        for (CRecordingSink& sink : sinks)
            document->Unadvise(&sink);
    }
}

// A second manager is refused while one is set, even if it is the same. Setting null detaches it
// and empties its history, whose events belong to this document.
TEST_F(Edits, ADocumentHasOneUndoManagerAtATime)
{
    CUndoManager manager;
    const auto document = OpenPrepared(SmallPage());
    IUndoable& undoable = *QueryInterface<IUndoable>(document.Get());
    undoable.SetUndoManager(&manager);
    EXPECT_ASSERTION(undoable.SetUndoManager(&manager));
    EXPECT_EQ(undoable.GetUndoManager(), &manager);
    document->ChangeResolution(100);

    undoable.SetUndoManager(nullptr);
    EXPECT_EQ(undoable.GetUndoManager(), nullptr);
    EXPECT_THAT(manager.UndoEvents, IsEmpty());
    // AddRef returns the new count, so 1 means that the document and its events have let go of
    // every reference to the manager.
    EXPECT_EQ(manager.AddRef(), 1);
}

// Goes through three kinds of refusal: arguments that make no sense, a sub-document that still
// exists, and a file that is read-only. The first two are assertions, the last an error with its
// own key.
TEST_F(Edits, ARefusedEditIsToldToNoSink)
{
    const auto document = OpenPrepared(SmallPage());
    CEditingSession session(*document);
    EXPECT_ASSERTION(document->ChangeResolution(0));
    EXPECT_ASSERTION(document->Transform(ImageRotation{4}, TransformFlags::None));
    EXPECT_ASSERTION(document->Modify(nullptr));

    auto subDocument = NewSubDocument(*document, {{0, 0, 50, 50}});
    for (const CEdit edit : EachEdit)
        EXPECT_ASSERTION(edit(*document));
    // The sub-document has to go first, or the edits below would be stopped by it and not by the
    // read-only file.
    subDocument = nullptr;

    MakeReadOnly("page.tif");
    for (const CEdit edit : EachEdit)
        EXPECT_ERROR(edit(*document), "ERR_IMG_CANT_MODIFY_READ_ONLY_IMAGE_DOCUMENT");
    EXPECT_THAT(session.Sink.TakeNotes(), IsEmpty());
    EXPECT_FALSE(document->IsModified());
}

TEST_F(Edits, AnEditThatFailsLeavesTheDocumentAsItWas)
{
    // Temporary files kept in memory would not meet the limit on file sizes, and the edits would
    // not fail for want of disk space. The settings are written and reloaded before any document
    // is opened.
    WriteSettings("[Pixelry\\DebugOptions]\nFinal_NeverPutTempFilesInMemory=1\n");
    Reload();
    for (const CEdit edit : EachEdit) {
        const auto document = OpenPrepared(SmallColorPage(), MeasureSkew | AddPreview);
        const std::vector<CPixels> before = StoredImages(*document);
        CEditingSession session(*document);
        const auto expectNoChange = [&] {
            // The opening note may have been sent before the failure, but no closing one may
            // follow. An empty list passes as well, for a failure that came earlier.
            EXPECT_THAT(session.Sink.TakeNotes(), testing::Each(testing::StartsWith("Before")));
            EXPECT_THAT(session.Manager.UndoEvents, IsEmpty());
            EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(StoredImages(*document), before);
        };
        EXPECT_ASSERTION(document->Modify(NewModification({.Invert = {{0, 0, 500, 10}}}).Get()));
        EXPECT_NE(ErrorKeyOf([&] { document->Modify(NewModification({.Zoom = 200}).Get()); }), "");
        // The sink throws out of the opening note, so the host's own exception must pass through
        // the edit unchanged. It is removed again before the failures of the disk are tried.
        session.Sink.OnCall = FailInHost;
        EXPECT_THROW(edit(*document), CHostFailure);
        session.Sink.OnCall = nullptr;
        expectNoChange();

        FailAtEveryFileSize([&] { edit(*document); }, expectNoChange);
    }
}

// Here the test does not fix whether the edit takes effect, since the manager may fail when the
// work is done. It demands that the document agrees with itself: it is modified exactly if
// something has changed.
TEST_F(Edits, AnUndoManagerThatFailsLeavesAUsableDocument)
{
    for (const CEdit edit : EachEdit) {
        const auto document = OpenPrepared(SmallColorPage(), MeasureSkew);
        const std::vector<CPixels> before = StoredImages(*document);
        CEditingSession session(*document);
        session.Manager.OnCall = FailInHost;
        EXPECT_THROW(edit(*document), CHostFailure);

        // The resolution is looked at separately, because changing it alters no pixel.
        const bool hasChanged = StoredImages(*document) != before || ResolutionOf(*document) != CSize{300, 300};
        EXPECT_EQ(document->IsModified(), hasChanged);
        EXPECT_EQ(Render(*document, ImageType::DeskewedBilevel), Render(*document));
    }
}

// Saves three edits at once, compares the open document before and after, then opens the file
// afresh. Saving ends the history: no undo steps remain, and the transformation counts from
// nothing again because the file now holds the turned page.
TEST_F(Saving, AnEditedDocumentIsSavedAndReopened)
{
    for (const CPixels& page : {SkewedPage(0.03), ScannedPage(SkewedPage(0.03), 3)}) {
        auto document = OpenPrepared(page, MeasureSkew | LimitResolution | AddPreview);
        const size_t pageCount = ReadTiffDirectories(m_folder.Path("page.tif")).size();
        std::vector<CPixels> edited;
        {
            CEditingSession session(*document);
            document->Modify(NewModification({.Cut = {{40, 40, 860, 600}}}).Get());
            document->Transform(ImageRotation::Down, TransformFlags::Mirror);
            document->ChangeResolution(280);
            edited = StoredImages(*document);
            session.Sink.TakeNotes();

            document->Save();
            EXPECT_THAT(session.Manager.UndoEvents, IsEmpty());
            EXPECT_THAT(session.Sink.TakeNotes(), IsEmpty());
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(TransformationOf(*document), NoTransformation);
        }
        const std::vector<CPixels> saved = StoredImages(*document);
        EXPECT_EQ(saved[0], edited[0]);
        // Transformed pixels of the colour page are coded again by the save and may differ
        // slightly; the other two images must be equal.
        EXPECT_LT(MeanDifference(saved[1], edited[1]), JpegDifference);
        EXPECT_EQ(saved[2], edited[2]);

        // The document must release its file and objects before the reload, and the session has
        // already ended with its block.
        document = nullptr;
        Reload();
        document = OpenDocument(m_folder.Name("page.tif"));
        EXPECT_EQ(StoredImages(*document), saved);
        EXPECT_EQ(ResolutionOf(*document), (CSize{280, 280}));
        // The mirroring turned the slope from 0.03 to -0.03, and the half turn leaves its sign
        // alone. The source information still gives the 300 of the scan, although the page is now
        // at 280.
        EXPECT_NEAR(document->GetSkewSlope().ToDouble(), -0.03, 0.002);
        EXPECT_EQ(document->GetSourceImageInfo()->GetXResolution(), 300);
        EXPECT_EQ(ReadTiffDirectories(m_folder.Path("page.tif")).size(), pageCount);
    }
}

// Each generation of JPEG coding would cost the page a little, so a page whose pixels stay is copied as it is coded.
TEST_F(Saving, AJpegPageThatEditsLeaveAloneIsSavedAsItWasCoded)
{
    for (const CPixels& page : {SmallColorPage(), SmallGrayPage()}) {
        for (const CColorPageEdit& edit : EditsThatKeepTheColorPage) {
            SCOPED_TRACE(testing::Message() << page.Channels << " channels, " << edit.Name);
            const auto document = OpenPrepared(page, LimitResolution | AddPreview);
            const std::vector<CPixels> before = DecodeJpegPages(m_folder, "page.tif");
            // Without any JPEG page two empty lists would be equal and prove nothing.
            ASSERT_FALSE(before.empty());
            {
                CEditingSession session(*document);
                edit.Edit(*document, session.Manager);
                document->Save();
            }
            EXPECT_EQ(DecodeJpegPages(m_folder, "page.tif"), before);
        }
    }
}

// Another program may have coded the colour page in a way that we read but do not write. Coded anew, it keeps its own
// colour type, and with it every sample.
TEST_F(Saving, AnRgbPageCodedOtherwiseKeepsEverySampleThroughEditsThatLeaveItAlone)
{
    const std::string path = m_folder.Path("page.tif");
    for (const CColorPageEdit& edit : EditsThatKeepTheColorPage) {
        SCOPED_TRACE(edit.Name);
        PreparePage(SmallColorPage(), m_folder.Name("page.tif"), LimitResolution | AddPreview);
        RecodeWithLibTiff(m_folder, "page.tif");
        const CStoredTiffPage color = ReadLibTiffPage(path, 1);
        const CStoredTiffPage preview = ReadLibTiffPage(path, 2);
        // Checks that the recoding did what the test needs: an RGB page with LZW, still at 150.
        // Otherwise the comparison below might run on an ordinary JPEG page.
        ASSERT_EQ(std::tuple(color.Compression, color.Pixels.Channels, color.XResolution),
                  std::tuple(COMPRESSION_LZW, ColorPixelBytes, 150.0F));

        const auto document = OpenDocument(m_folder.Name("page.tif"));
        ASSERT_EQ(document->GetImage(ImageType::Color)->GetColorClass(), ImageColorClass::Color);
        const auto views = [&] {
            return std::pair(Render(*document, ImageType::Color), Render(*document, ImageType::DeskewedColor));
        };
        const auto before = views();
        {
            CEditingSession session(*document);
            edit.Edit(*document, session.Manager);
            // The views are compared after the edit and again after the save, since the document
            // reads its pages from another file by then. Undone and redone edits are covered by
            // the same expectation.
            EXPECT_EQ(views(), before);
            document->Save();
        }
        EXPECT_EQ(views(), before);
        const CStoredTiffPage saved = ReadLibTiffPage(path, 1);
        EXPECT_EQ(saved.Pixels, color.Pixels);
        EXPECT_EQ(std::pair(saved.XResolution, saved.YResolution),
                  std::pair(edit.ColorResolution, edit.ColorResolution));
        EXPECT_EQ(ReadLibTiffPage(path, 2).Pixels, preview.Pixels);
    }
}

// Such a page reaches every RGB target with the samples that libtiff decodes from it: nothing converts it to YCC and
// back on the way. A modification moves the pixels that it changes, and no other.
TEST_F(Rendering, AnRgbPageCodedOtherwiseIsRenderedWithEverySample)
{
    const CUnicodeString saved = m_folder.Name("saved");
    // The uncompressed TIFF is read through libtiff itself and the other formats by the general
    // reader, so the check of the TIFF does not depend on how that reader converts colours.
    const auto readSaved = [&](FileFormatCode format) {
        return format == FileFormatCode::TiffColorUncompressed ? ReadLibTiffPage(ToUtf8(saved), 0).Pixels
                                                               : ReadTiffPage(saved);
    };
    const CRect box{20, 10, 60, 40};
    for (const uint16_t compression : {COMPRESSION_LZW, COMPRESSION_NONE}) {
        SCOPED_TRACE(compression);
        PreparePage(SmallColorPage(), m_folder.Name("page.tif"), LimitResolution);
        RecodeWithLibTiff(m_folder, "page.tif", compression);
        const CPixels stored = ReadLibTiffPage(m_folder.Path("page.tif"), 1).Pixels;
        ASSERT_EQ(stored.Channels, ColorPixelBytes);

        const auto document = OpenDocument(m_folder.Name("page.tif"));
        for (const ImageType type : {ImageType::Color, ImageType::DeskewedColor}) {
            IImage& image = *document->GetImage(type);
            EXPECT_EQ(Render(image), stored);
            KestComPtr<IBitmapInMemory> bitmap;
            image.CreateBitmapInMemory(nullptr, BitmapFlags::None, bitmap.Out());
            EXPECT_EQ(FromSection(CBitmapExt(bitmap->CreateBitmap()).get()), stored);
            for (const FileFormatCode format :
                 {FileFormatCode::TiffColorUncompressed, FileFormatCode::PngColor, FileFormatCode::BmpColor}) {
                SCOPED_TRACE(ToNumber(format));
                image.SaveToFile(saved, format, nullptr, 0);
                EXPECT_EQ(readSaved(format), stored);
            }
            {
                KestComPtr<IMultipageImageWriter> writer;
                TopObject()->CreateMultipageImageWriter(saved, FileFormatCode::TiffColorUncompressed, writer.Out());
                writer->AddPage(&image);
            }
            EXPECT_EQ(ReadLibTiffPage(ToUtf8(saved), 0).Pixels, stored);

            // Both expected images start as copies and change inside the box alone, so a single
            // sample altered outside it fails the comparison.
            CPixels inverted = stored;
            CPixels painted = stored;
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    for (int channel = 0; channel < ColorPixelBytes; ++channel) {
                        // Inverting a byte this way gives 255 minus its value: 10 becomes 245.
                        inverted.At(x, y, channel) = ~stored.At(x, y, channel);
                        painted.At(x, y, channel) = std::array{10, 200, 30}[channel];
                    }
                }
            }
            EXPECT_EQ(Render(image, {.Invert = {box}}), inverted);
            EXPECT_EQ(Render(image, {.Paint = {{box, RGB(10, 200, 30)}}}), painted);
        }
    }
}

// A hard link is a second name for the same file and shows which way the save takes. Without an
// edit both names still lead to one file. After an edit the new content stands under the first
// name alone, while the link keeps the old bytes.
TEST_F(Saving, TheFileIsReplacedInOneStepAndOnlyAfterAnEdit)
{
    const auto document = OpenPrepared(SmallColorPage());
    const Bytes original = m_folder.Read("page.tif");
    std::filesystem::create_hard_link(m_folder.Path("page.tif"), m_folder.Path("link.tif"));
    document->Save();
    EXPECT_TRUE(std::filesystem::equivalent(m_folder.Path("page.tif"), m_folder.Path("link.tif")));

    document->ChangeResolution(100);
    EXPECT_EQ(m_folder.Read("page.tif"), original);
    document->Save();
    EXPECT_NE(m_folder.Read("page.tif"), original);
    EXPECT_EQ(m_folder.Read("link.tif"), original) << "the old file is not written to";
}

// Compares the file, the folder, the temporary files, the history and the images after each failed
// save, first with a read-only file and then at growing limits of space, until a save succeeds.
TEST_F(Saving, AFailureKeepsTheFileAndTheEdits)
{
    // Removing dust leaves the colour page and the preview in the file.
    const auto removeDust = [](IImageDocument& document) {
        document.Modify(NewModification({.DustAreas = {{BoundsOf(document), DustFlags::None, 200}}}).Get());
    };
    // The plus turns the lambda into a function pointer, so both elements of the list have one
    // type.
    for (const CEdit edit : {EachEdit[1], +removeDust}) {
        const auto document = OpenPrepared(SmallColorPage(), AddPreview);
        const Bytes original = m_folder.Read("page.tif");
        CEditingSession session(*document);
        edit(*document);
        const std::vector<CPixels> edited = StoredImages(*document);
        const auto expectNoChange = [&] {
            EXPECT_EQ(m_folder.Read("page.tif"), original);
            EXPECT_THAT(m_folder.Files(), ElementsAre("page.tif"));
            EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
            EXPECT_TRUE(document->IsModified());
            EXPECT_EQ(session.Manager.UndoEvents.size(), 1u);
            EXPECT_EQ(StoredImages(*document), edited);
        };

        // The file becomes read-only after the edit, because a document whose file is read-only
        // would refuse the edit itself.
        MakeReadOnly("page.tif");
        EXPECT_ERROR(document->Save(), "ERR_FILE");
        expectNoChange();
        std::filesystem::permissions(m_folder.Path("page.tif"), std::filesystem::perms::owner_all);
        FailAtEveryFileSize([&] { document->Save(); }, expectNoChange);
        EXPECT_EQ(Render(*OpenDocument(m_folder.Name("page.tif"))), edited[0]);
    }
}

// While a second document has the file open, the save fails and the two undo steps must still work
// in both directions. Once that reader is gone the same save succeeds and then empties the
// history.
TEST_F(Saving, AFileThatAnotherDocumentReadsIsReplacedOnlyWhenThatIsGoneAndTheHistoryStaysTillThen)
{
    const auto document = OpenPrepared(SmallColorPage());
    auto otherReader = OpenDocument(m_folder.Name("page.tif"));
    const Bytes original = m_folder.Read("page.tif");
    const std::vector<CPixels> before = StoredImages(*document);
    CEditingSession session(*document);
    document->Modify(NewModification({.Cut = {{10, 10, 190, 120}}}).Get());
    document->Transform(ImageRotation::Left, TransformFlags::None);
    const std::vector<CPixels> edited = StoredImages(*document);

    EXPECT_ERROR(document->Save(), "ERR_FILE");
    EXPECT_EQ(m_folder.Read("page.tif"), original);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(StoredImages(*document), edited);
    ASSERT_EQ(session.Manager.UndoEvents.size(), 2u);
    session.Manager.Undo();
    session.Manager.Undo();
    EXPECT_EQ(StoredImages(*document), before);
    session.Manager.Redo();
    session.Manager.Redo();
    EXPECT_EQ(Render(*document), edited[0]);

    otherReader = nullptr;
    document->Save();
    EXPECT_THAT(session.Manager.UndoEvents, IsEmpty());
    EXPECT_EQ(Render(*OpenDocument(m_folder.Name("page.tif"))), edited[0]);
}

// The page is appended after preparation, so the file holds more than a save of the document would
// write back. The save is refused, the file keeps its bytes, and the edit stays in the open
// document.
TEST_F(Saving, APreparedFileThatHasGainedAPageIsNotReplaced)
{
    const CUnicodeString name = PreparePage(SmallColorPage(), m_folder.Name("page.tif"));
    AppendTiffPage(name, SmallPage(), ImageColorType::Bitmap);
    const Bytes original = m_folder.Read("page.tif");

    const auto document = ImportDocument(name);
    document->ChangeResolution(100);
    EXPECT_ERROR(document->Save(), "ERR_FILE");
    EXPECT_EQ(m_folder.Read("page.tif"), original);
    EXPECT_EQ(ResolutionOf(*document), (CSize{100, 100}));
}
