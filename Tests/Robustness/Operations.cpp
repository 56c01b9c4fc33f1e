/*
 * Builds named operations for parameterised tests. An arrange function fills a stage with the
 * files and objects it needs and returns a call, and the work under test happens when that call
 * runs. Source pages are produced once per process and then rewritten from cached bytes, so that
 * repeated arranging stays cheap and identical. The returned calls refer to the stage, which must
 * outlive them. Lists of operations are then assembled by name, and the fixture sets up the
 * temporary folder and file support that an operation asks for.
 */
#include "Operations.h"

#include "PageFixtures.h"

#include <map>
#include <png.h>
#include <set>

namespace {

using enum FileFormatCode;

// Writes a file that is made only once, since an operation is arranged thousands of times.
CUnicodeString WritePage(const CStage& stage, const std::string& key,
                         const std::function<void(const CUnicodeString&)>& make)
{
    // Shared by all stages of the process, so a key must stand for one content only. The keys of
    // WriteScan are numbers as text, and so cannot meet the worded keys of the others.
    static std::map<std::string, Bytes> files;
    if (!files.contains(key)) {
        // The callback must leave its result under SourceName, as it is read back from there and
        // not from a return value.
        make(stage.Folder.Name(SourceName));
        files[key] = stage.Folder.Read(SourceName);
    }
    // On the first call this writes the same bytes over the file just made; on later calls it is
    // the only write.
    return stage.Folder.Write(SourceName, files[key]);
}

// Its skew is measured but not corrected, so a document has working images to build.
CUnicodeString WritePreparedPage(const CStage& stage)
{
    return WritePage(stage, "prepared", [](const CUnicodeString& name) {
        PreparePage(SmallScan(ColorPixelBytes), name, FullPreparation & ~PrepareImageFlags::Deskew,
                    SmallScanResolution);
        // Checked once, when the page is made. Without a measured slope the page would still open,
        // but would no longer be the case that the tests need.
        EXPECT_NE(OpenDocument(name)->GetSkewSlope(), 0);
    });
}

CUnicodeString WriteScan(const CStage& stage, FileFormatCode format)
{
    return WritePage(stage, std::to_string(ToNumber(format)), [&](const CUnicodeString& name) {
        const CUnicodeString prepared = PreparePage(SmallScan(ColorPixelBytes), stage.Folder.Name("prepared"),
                                                    PrepareImageFlags::None, SmallScanResolution);
        OpenDocument(prepared)->GetImage(ImageType::Color)->SaveToFile(name, format, nullptr, 0);
        // The intermediate file exists only when the cache is filled. Left behind, it would make
        // the first arranged folder differ from all later ones.
        std::filesystem::remove(ToUtf8(prepared));
    });
}

// Its passes are too large for memory alone, and go to temporary files as they are read.
CUnicodeString WriteInterlacedPng(const CStage& stage)
{
    // The name goes unused because libpng writes into a byte vector, which is then stored under
    // SourceName for WritePage to read back.
    return WritePage(stage, "interlaced", [&](const CUnicodeString&) {
        CPixels page(640, 600, ColorPixelBytes);
        Bytes file;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        const auto write = [](png_structp state, png_bytep bytes, size_t count) {
            std::copy_n(bytes, count, std::back_inserter(*static_cast<Bytes*>(png_get_io_ptr(state))));
        };
        // The flush callback is empty, since the bytes go straight to memory.
        png_set_write_fn(png, &file, write, [](png_structp) {});
        // libpng cuts its compressed data into chunks of at most this size, so a buffer of 1 MiB
        // keeps the image data in few, large chunks.
        png_set_compression_buffer_size(png, 1 << 20);
        png_set_IHDR(png, info, page.Width, page.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, 0, 0);
        png_write_info(png, info);
        // Adam7 has 7 passes, and libpng wants every row offered in each of them and picks the
        // pixels itself: 7 * 600 = 4200 calls for this page.
        for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
            for (int y = 0; y < page.Height; ++y)
                png_write_row(png, &page.At(0, y));
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        stage.Folder.Write(SourceName, file);
    });
}

CUnicodeString WriteTwoScans(const CStage& stage)
{
    // The pages differ in size and in colour type: 128 x 64 in black and white, then 192 x 64 in
    // grey.
    return WritePage(stage, "two pages", [](const CUnicodeString& name) {
        WriteTiffPage(name, TextPage(128, 64), ImageColorType::Bitmap);
        AppendTiffPage(name, SmallScan(1), ImageColorType::Gray8);
    });
}

// Gives the operation an existing file to replace, with content that is no image, so that an
// untouched target can be told from a written one.
CUnicodeString WriteOldTarget(const CStage& stage)
{
    return stage.Folder.Write(TargetName, RandomBytes(100, 1));
}

// The stage owns the document, so the reference holds only until stage.Document is released or
// replaced. The undo manager is attached before any edit, because Undo relies on the edit being in
// stage.History.
IImageDocument& OpenPreparedPage(CStage& stage)
{
    stage.Document = OpenDocument(WritePreparedPage(stage));
    QueryInterface<IUndoable>(stage.Document.Get())->SetUndoManager(&stage.History);
    return *stage.Document.Get();
}

CCall Prepare(CStage& stage, const CUnicodeString& source, const KestComPtr<IPrepareImageMode>& mode)
{
    // The source, the mode and the folder's name are captured by value, so they are ready before
    // the call starts. The stage is captured by reference, as it receives the names.
    return [=, &stage, folder = stage.Folder.Name()] {
        stage.Top->ConvertPagesToFolder(source, folder, mode.Get(), stage.PreparedNames);
    };
}

COperation PrepareScan(const std::string& name, FileFormatCode format, PrepareImageFlags flags)
{
    // The scan is written when the operation is arranged, not when the list is built or the call
    // is run.
    const auto arrange = [=](CStage& stage) { return Prepare(stage, WriteScan(stage, format), NewMode(flags)); };
    return {name, arrange, Leeway::None, false, true};
}

CCall PrepareInterlacedPng(CStage& stage)
{
    return Prepare(stage, WriteInterlacedPng(stage), NewMode(PrepareImageFlags::BilevelOnly));
}

CCall PrepareTwoTurnedPages(CStage& stage)
{
    return Prepare(stage, WriteTwoScans(stage), NewMode(PrepareImageFlags::None, ImageRotation::Right));
}

CCall PrepareAgain(CStage& stage)
{
    return Prepare(stage, WritePreparedPage(stage), NewMode(PrepareImageFlags::Mirror));
}

CCall PrepareByCopying(CStage& stage)
{
    return Prepare(stage, WritePreparedPage(stage), NewMode());
}

// The page is captured by reference and must outlive the call, which is why the callers pass
// static pages.
CCall PrepareTurned(CStage& stage, const CMemoryPage& page, ImageRotation rotation)
{
    return [&stage, &page, target = WriteOldTarget(stage), mode = NewMode(PrepareImageFlags::None, rotation)] {
        stage.Top->PrepareMemoryImageToFile(&page.Description, target, mode.Get(), page.Data.data());
    };
}

CCall PrepareFromMemory(CStage& stage)
{
    static const CMemoryPage page(SmallScan(1), ImageColorType::Gray8);
    return PrepareTurned(stage, page, ImageRotation::Down);
}

// It is large enough to be turned in bands, which go through temporary files.
CCall PrepareLargeTurnedPage(CStage& stage)
{
    static const CMemoryPage page(CPixels(800, 700, 1, CPixels::Black), ImageColorType::RLE);
    return PrepareTurned(stage, page, ImageRotation::Left);
}

CCall Import(CStage& stage)
{
    // Init captures are evaluated when the lambda is created, so the source and the mode exist
    // before the call, and only the import itself is left to it.
    return [&stage, source = WriteScan(stage, BmpGray), mode = NewMode(PrepareImageFlags::AddPreview)] {
        stage.Top->ImportImageDocument(source, mode.Get(), stage.Document.Out());
    };
}

CCall ChangeResolution(CStage& stage)
{
    return [&document = OpenPreparedPage(stage)] { document.ChangeResolution(200); };
}

CCall Transform(CStage& stage)
{
    return [&document = OpenPreparedPage(stage)] { document.Transform(ImageRotation::Right, TransformFlags::Invert); };
}

// The painted box and the dust area both lie within the cut, so all three changes affect the
// result.
CCall Modify(CStage& stage)
{
    const CRect area{8, 8, 150, 50};
    const auto modification = NewModification(
        {.Cut = {area}, .Paint = {{{20, 20, 60, 40}, BlackColor}}, .DustAreas = {{.Rect = area, .DustArea = 2}}});
    return [modification, &document = OpenPreparedPage(stage)] { document.Modify(modification.Get()); };
}

// Arranges the edit and carries it out at once, leaving only the undo to the call. The edit has to
// go through OpenPreparedPage, or the history would have nothing to undo.
template<CCall Edit(CStage&)>
CCall Undo(CStage& stage)
{
    Edit(stage)();
    return [&stage] { stage.History.Undo(); };
}

CCall Save(CStage& stage)
{
    // The edit is part of the arrangement, so the call saves a document that has been changed.
    ChangeResolution(stage)();
    return [&stage] { stage.Document->Save(); };
}

// The import cannot replace a source that is being read.
CCall SaveImported(CStage& stage)
{
    const CUnicodeString source = WriteScan(stage, BmpGray);
    // Held open during the import and closed when this function returns, so the file is free again
    // by the time the call saves.
    const CFileExt reader(source, FileMode::Read | FileMode::DenyWrite);
    stage.Document = ImportDocument(source);
    return [&stage] { stage.Document->Save(); };
}

COperation SaveToFile(const std::string& name, FileFormatCode format, ImageType type = ImageType::Color)
{
    const auto arrange = [=](CStage& stage) -> CCall {
        // Source and target have different names, so opening the page and writing the old target
        // do not disturb each other.
        return [format, image = OpenPreparedPage(stage).GetImage(type), target = WriteOldTarget(stage)] {
            image->SaveToFile(target, format, nullptr, 0);
        };
    };
    return {name, arrange, Leeway::None, false, true};
}

CCall AddFirstPage(CStage& stage)
{
    // The calls copied from this one share a single writer, so running one repeatedly appends
    // pages to the same file.
    KestComPtr<IMultipageImageWriter> writer;
    stage.Top->CreateMultipageImageWriter(WriteOldTarget(stage), TiffBilevelCcittT6, writer.Out());
    return [writer, image = OpenPreparedPage(stage).GetImage(ImageType::Bilevel)] { writer->AddPage(image); };
}

CCall AddLaterPage(CStage& stage)
{
    // The earlier pages are added while arranging. With EarlierPageCount at 2, the returned call
    // adds the third page.
    const CCall addPage = AddFirstPage(stage);
    for (int i = 0; i < EarlierPageCount; ++i)
        addPage();
    return addPage;
}

} // namespace

// Only a reference to the folder is kept, so the folder must outlive the stage.
CStage::CStage(const CScratchFolder& folder)
    : Folder(folder)
{
    // So that the history allocates nothing during a call.
    History.UndoEvents.reserve(2);
    History.RedoEvents.reserve(2);
}

CStage::~CStage()
{
    // The document may have other holders, which must not be left with a pointer to the History
    // that dies with this stage. Operations that only prepare files never open a document, hence
    // the test.
    if (Document)
        QueryInterface<IUndoable>(Document.Get())->SetUndoManager(nullptr);
}

std::vector<COperation> ReplacingOperations()
{
    return {
        {"Import", Import, Leeway::SourceReplaced, false, true},
        {"ImportAcrossFileSystems", Import, Leeway::SourceReplaced, true, true},
        {"Save", Save, Leeway::None, false, true},
        {"SaveImported", SaveImported, Leeway::ErrorDropped, false, true},
    };
}

std::vector<COperation> AllOperations()
{
    // Entries that give only a name and a function take the defaults: no leeway, the usual
    // temporary folder and no file of the host's replaced.
    std::vector<COperation> operations{
        PrepareScan("PrepareJpegFully", JpegColor, FullPreparation),
        PrepareScan("PreparePng", PngGray, PrepareImageFlags::BilevelOnly),
        PrepareScan("PreparePcx", PcxGray, PrepareImageFlags::BilevelOnly),
        {"PrepareInterlacedPng", PrepareInterlacedPng, Leeway::None, false, true},
        {"PrepareTwoTurnedPages", PrepareTwoTurnedPages, Leeway::None, false, true},
        {"PrepareAgain", PrepareAgain, Leeway::None, false, true},
        {"PrepareByCopying", PrepareByCopying, Leeway::None, false, true},
        {"PrepareFromMemory", PrepareFromMemory, Leeway::None, false, true},
        {"PrepareLargeTurnedPage", PrepareLargeTurnedPage, Leeway::None, false, true},
        {"ChangeResolution", ChangeResolution},
        {"Transform", Transform},
        {"Modify", Modify},
        {"UndoChangeResolution", Undo<ChangeResolution>},
        {"UndoTransform", Undo<Transform>},
        {"UndoModify", Undo<Modify>},
        SaveToFile("SaveToBmp", BmpColor),
        SaveToFile("SaveToJpeg", JpegColor),
        SaveToFile("SaveToPcx", PcxGray),
        SaveToFile("SaveToPng", PngBilevel, ImageType::Bilevel),
        SaveToFile("SaveToTiff", TiffGrayPackBits),
        {"AddFirstPage", AddFirstPage, Leeway::None, false, true},
        {"AddLaterPage", AddLaterPage, Leeway::PageBegun},
    };
    std::ranges::move(ReplacingOperations(), std::back_inserter(operations));
    return operations;
}

std::vector<COperation> KilledOperations()
{
    // Chosen by name, so an operation renamed in AllOperations must be renamed here too, or it
    // silently drops out.
    const std::set<std::string> killed{"PrepareJpegFully", "PrepareFromMemory", "PrepareLargeTurnedPage", "SaveToTiff"};
    std::vector<COperation> operations;
    std::ranges::copy_if(AllOperations(), std::back_inserter(operations),
                         [&](const COperation& operation) { return killed.contains(operation.Name); });
    // AllOperations holds these as well, but their names are not in the set, so none appears
    // twice.
    std::ranges::move(ReplacingOperations(), std::back_inserter(operations));
    return operations;
}

std::vector<COperation> WithoutAnonymousFiles(std::vector<COperation> operations)
{
    for (COperation& operation : operations) {
        // The suffix keeps the names distinct when a test runs both the plain list and this one.
        operation.Name += "WithoutAnonymousFiles";
        operation.LacksAnonymousFiles = true;
    }
    return operations;
}

void COperationTest::SetUp()
{
    // The folder is moved only for operations that ask for it. The skip returns from SetUp at
    // once, and the test body does not run.
    if (GetParam().HasDistantTempFolder && !MoveTempFolderAway())
        GTEST_SKIP() << "There is no second file system.";
    if (GetParam().LacksAnonymousFiles)
        m_withoutAnonymousFiles.emplace();
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const COperation& operation, std::ostream* stream)
{
    *stream << operation.Name;
}
