// Documents over files whose records are made up, so that the skew and the dust are known exactly.

#include "ImageDocument.h"

#include "ImageModification.h"
#include "Morvel.h"
#include "PageFixtures.h"
#include "Scratch.h"
#include "TopObject.h"

#include <gmock/gmock.h>

using enum ImageType;
using testing::ElementsAre;

namespace {

using CDocument = KestComPtr<IImageDocument>;

// LongestLine is the same for each slope, so the tangent alone tells one skewed document from
// another.
CKestImageParameters Skewed(rational tangent)
{
    return {.Flags = ImageParametersFlags::Skew, .Tangent = tangent, .LongestLine = 100};
}

// The point comes by value, so the caller's copy keeps its coordinates and can be compared with
// the result.
CPoint Converted(const CDocument& document, ImageType from, ImageType to, CPoint point)
{
    document->ConvertPoint(from, to, &point);
    return point;
}

// Lives on the stack of a test, so AddRef and Release count nothing. AddEvent replaces the event
// held before, which means that after an undo Event is whatever the undo itself has handed in.
class CLastEventKeeper final : public IUndoManager {
public:
    KestComPtr<IUndoEvent> Event;

    int AddRef() override { return 1; }
    int Release() override { return 1; }
    IKestUnknown* QueryInterface(const GUID&) override { return nullptr; }
    void ClearEvents() override { Event = {}; }
    void AddEvent(IUndoEvent* event) override { Event = event; }
};

// Holds the only reference to the document and drops it in the middle of an edit: before a change
// of resolution, but after a transformation. The document then has to finish its own method
// without any reference from outside.
struct CReleasingSink final : IImageDocumentNotification {
    CDocument Document;

    void OnBeforeChangeResolution(IImageDocument*) override { Document = {}; }
    void OnAfterChangeResolution(IImageDocument*) override { }
    void OnBeforeTransform(IImageDocument*, ImageRotation, TransformFlags) override { }
    void OnAfterTransform(IImageDocument*, ImageRotation, TransformFlags) override { Document = {}; }
    void OnBeforeModify(IImageDocument*) override { }
    void OnAfterModify(IImageDocument*) override { }
};

class ImageDocumentTest : public testing::Test {
protected:
    ImageDocumentTest() { InitializeMorvel(u"PixelryTests", "Made by the tests", false); }

    ~ImageDocumentTest() override
    {
        // The members are destroyed after this body, so the current folder is moved out of
        // m_folder before the scratch folder is removed. Windows does not remove a folder that is
        // the current one of a process.
        std::filesystem::current_path(m_startFolder);
        DeinitializeMorvel();
    }

    static CDocument Open(const CUnicodeString& fileName)
    {
        CDocument document;
        KestATL::CKestComObject<CPixelry>::Create()->OpenImageDocument(fileName, document.Out());
        return document;
    }

    // Writes a bilevel page, then a gray one if graySize is not empty, and the tags last, when the
    // pages are in place. The names count up from page1.tif within each test, and a test below
    // relies on that first name.
    CUnicodeString WritePrepared(const CPixels& page, const CKestImageParameters& parameters = {}, CSize graySize = {})
    {
        const CUnicodeString name = m_folder.Name("page" + std::to_string(++m_fileCount) + ".tif");
        WriteTiffPage(name, page, ImageColorType::RLE);
        if (graySize != CSize())
            AppendTiffPage(name, CPixels(graySize.cx, graySize.cy), ImageColorType::Gray8);
        WritePrivateTiffTags(name, parameters, nullptr);
        return name;
    }

    CScratchFolder m_folder;

private:
    // Read while the fixture is being built, before any test body can change the current folder.
    std::filesystem::path m_startFolder = std::filesystem::current_path();
    int m_fileCount = 0;
};

} // namespace

// The first shear moves columns vertically, by up to 1000 / 100 = 10, so the height grows from
// 1990 to 2000. The second moves rows sideways, by up to 2000 / 100 = 20. The sign decides which
// edge stays: with 1/100 column 0 goes down by 10 and column 1000 stays, with -1/100 it is the
// other way round.
TEST_F(ImageDocumentTest, TheShearsMovePointsByTheSlope)
{
    for (const int sign : {1, -1}) {
        const CDocument document = Open(WritePrepared(CPixels(1000, 1990), Skewed({sign, 100})));
        ASSERT_EQ(document->GetImage(DeskewedBilevel)->GetHeight(), 2000);
        // Checks a step in both directions, so each pair of points must also convert back without
        // loss.
        const auto expectStep = [&](ImageType from, ImageType to, CPoint point, CPoint moved) {
            EXPECT_EQ(Converted(document, from, to, point), moved) << sign;
            EXPECT_EQ(Converted(document, to, from, moved), point) << sign;
        };
        expectStep(Bilevel, ShearedBilevel, {0, 0}, {0, sign > 0 ? 10 : 0});
        expectStep(Bilevel, ShearedBilevel, {500, 0}, {500, 5});
        expectStep(Bilevel, ShearedBilevel, {1000, 0}, {1000, sign > 0 ? 0 : 10});
        expectStep(ShearedBilevel, DeskewedBilevel, {0, 0}, {sign > 0 ? 0 : 20, 0});
        // Row 1999 would move by 19.99, and the expected shift is the rounded 20.
        expectStep(ShearedBilevel, DeskewedBilevel, {0, 1999}, {sign > 0 ? 20 : 0, 1999});
    }
}

TEST_F(ImageDocumentTest, ScalingRoundsTowardsZeroAndAListBecomesBands)
{
    const CDocument document = Open(WritePrepared(CPixels(40, 30), {}, {80, 60}));
    // The gray page is twice as large as the bilevel one, 80 by 60 against 40 by 30. The y of 50
    // lies below the 30 rows of the page and is still doubled: points are not clipped.
    EXPECT_EQ(Converted(document, DeskewedBilevel, DeskewedColor, {7, 50}), (CPoint{14, 100}));
    // The exact result is (2.5, -2.5). Rounding down would give -3 for y.
    EXPECT_EQ(Converted(document, Color, Bilevel, {5, -5}), (CPoint{2, -2}));

    // The types are equal, so no coordinate is scaled, yet the overlapping pair comes back as
    // three disjoint bands. They are split at y = 5 and y = 10, where the set of covered columns
    // changes.
    CArray<CRect> rects{{0, 0, 10, 10}, {5, 5, 20, 20}};
    document->ConvertRects(Bilevel, Bilevel, &rects);
    EXPECT_THAT(rects, ElementsAre(CRect{0, 0, 10, 5}, CRect{0, 5, 20, 10}, CRect{5, 10, 20, 20}));
}

TEST_F(ImageDocumentTest, ATurnedSubDocumentConvertsToItsParentAndBack)
{
    const CDocument parent = Open(WritePrepared(CPixels(400, 200)));
    CDocument area;
    // The area is 300 by 100 in the parent and 100 by 300 after the turn to the right.
    parent->CreateSubDocument({{20, 30, 320, 130}}, {}, ImageRotation::Right, SubDocumentFlags::None, area.Out());

    CPoint point{10, 40};
    area->ConvertPointToParent(Bilevel, Bilevel, &point);
    // After the turn, y in the area runs along the parent's x, and x runs up from the bottom edge:
    // (10, 40) becomes (20 + 40, 130 - 10) = (60, 120).
    EXPECT_EQ(point, (CPoint{20 + 40, 30 + 100 - 10}));
    area->ConvertPointFromParent(Bilevel, Bilevel, &point);
    EXPECT_EQ(point, (CPoint{10, 40}));

    // Only {20, 30, 30, 50} lies in the area. Relative to its corner that is {0, 0, 10, 20}, and
    // the turn maps the rows 0 to 20 to the columns 80 to 100.
    CRect partlyOutside{0, 0, 30, 50};
    area->ConvertRectFromParent(Bilevel, Bilevel, &partlyOutside);
    EXPECT_EQ(partlyOutside, (CRect{80, 0, 100, 10}));
    // Only touches the corner of the area at (20, 30). Nothing is left after clipping, which is an
    // error and not an empty result.
    CRect outside{0, 0, 20, 30};
    EXPECT_EQ(ErrorKeyOf([&] { area->ConvertRectFromParent(Bilevel, Bilevel, &outside); }), "ERR_ASSERTION");
}

TEST_F(ImageDocumentTest, DustIsMeasuredBetweenAreasTooAndTheWholePageAnswersFromItsRecord)
{
    // Differs from what the other calls return, so an answer taken from the record can be
    // recognized.
    constexpr int StoredDustArea = 77;
    constexpr int SpeckArea = 4;
    constexpr CRect Dusty{0, 105, 100, 195};
    CPixels page(200, 300);
    // Specks of 2 by 2 pixels with gaps of 4, all inside Dusty and so outside both above and
    // below.
    for (int y = Dusty.top; y < Dusty.bottom; y += 6) {
        for (int x = 2; x < Dusty.right - 2; x += 6)
            page.Fill({x, y, x + 2, y + 2}, CPixels::Black);
    }
    const CDocument document = Open(WritePrepared(page, {.Tangent = 0, .DustArea = StoredDustArea}));
    const CRect above{0, 0, 100, 100};
    const CRect below{0, 200, 100, 300};

    EXPECT_EQ(document->ProcessAreas({above}, {}, DustFlags::None), 0);
    // The specks lie in neither area, but in the gap between rows 100 and 200. The next call
    // passes that gap in the second list, which takes them out again.
    EXPECT_GE(document->ProcessAreas({above, below}, {}, DustFlags::None), SpeckArea);
    EXPECT_EQ(document->ProcessAreas({above, below}, {Dusty}, DustFlags::None), 0);
    EXPECT_EQ(document->ProcessAreas({CRect::OfSize(page.Size())}, {}, DustFlags::None), StoredDustArea);
    // The stored value does not answer for the inverted page.
    EXPECT_EQ(document->ProcessAreas({CRect::OfSize(page.Size())}, {}, DustFlags::Inverted), 0);
}

TEST_F(ImageDocumentTest, UndoBringsBackTheStoredSkewSoThatTheRedoFindsItsRectangles)
{
    const CDocument document = Open(WritePrepared(CPixels(200, 200), Skewed({1, 20})));
    // A plain reference without a count of its own, valid as long as document is.
    auto& undoable = *static_cast<IUndoable*>(document->QueryInterface(IUndoable::IID));
    CLastEventKeeper manager;
    undoable.SetUndoManager(&manager);
    const auto modification = KestATL::CKestComObject<CImageModification>::Create();
    // The box ends at 205, outside the page of 200 by 200. It fits only the view enlarged by the
    // skew, 200 + 200 / 20 = 210, so the redo fails unless the undo has restored the slope.
    modification->SetInvertBoxes({{100, 100, 205, 205}});

    document->Modify(modification.Get());
    manager.Event->Apply();
    EXPECT_EQ(document->GetSkewSlope(), rational(1, 20));
    // The event is now the one recorded during the undo, so applying it is the redo.
    EXPECT_EQ(ErrorKeyOf([&] { manager.Event->Apply(); }), "");
    // The manager is declared after the document and dies first, so it has to be detached here.
    undoable.SetUndoManager(nullptr);
}

TEST_F(ImageDocumentTest, ASinkMayReleaseTheLastReferenceDuringAnEdit)
{
    const CUnicodeString name = WritePrepared(CPixels(20, 10));
    CReleasingSink sink;
    // Returns a bare pointer, because a counted one would keep the document alive and defeat the
    // test.
    const auto open = [&] {
        sink.Document = Open(name);
        sink.Document->Advise(&sink, 0);
        return sink.Document.Get();
    };
    open()->ChangeResolution(200);
    open()->Transform(ImageRotation::Right, TransformFlags::None);
    // Opening for writing fails while a document still holds the file, so success shows that both
    // were destroyed.
    EXPECT_EQ(ErrorKeyOf([&] { CFileExt(name, FileMode::Write); }), "") << "Both documents are gone.";
}

TEST_F(ImageDocumentTest, ADocumentStaysWithItsFileWhenTheCurrentFolderChanges)
{
    const CPixels page = RandomBilevelPage(20, 10, 0.5, 1);
    const CUnicodeString name = WritePrepared(page);
    std::filesystem::create_directory(m_folder.Path("other"));
    // A decoy with the same relative name. If the document resolved its name again when saving, it
    // would overwrite these three bytes.
    m_folder.Write("other/page1.tif", {1, 2, 3});

    std::filesystem::current_path(m_folder.Path());
    const CDocument document = Open(u"page1.tif");
    std::filesystem::current_path("other");
    document->Transform(ImageRotation::None, TransformFlags::Mirror);
    document->Save();

    EXPECT_EQ(ReadTiffPage(name), Mirrored(page));
    EXPECT_THAT(m_folder.Read("other/page1.tif"), ElementsAre(1, 2, 3));
}

// The tags alone would mark the file as prepared, but the first page has to be bilevel as well.
TEST_F(ImageDocumentTest, TagsDoNotMakeAGrayPageABlackAndWhiteOne)
{
    const CUnicodeString name = m_folder.Name("page.tif");
    WriteTiffPage(name, CPixels(8, 8), ImageColorType::Gray8);
    WritePrivateTiffTags(name, {}, nullptr);
    EXPECT_EQ(ErrorKeyOf([&] { Open(name); }), "ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM");
}
