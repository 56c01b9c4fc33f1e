#include "ComponentTest.h"

namespace {

using enum PrepareImageFlags;

using Heaps = CHostTest;

// A private heap of the host's, current while this object lives. A block that is left on it causes a warning.
class CHostHeap {
public:
    CHostHeap() { m_heap.Create(); }
    ~CHostHeap() { m_heap.Destroy(); }

    bool IsCurrent() const { return CHeapSwitcher::GetCurrentHeap() == &m_heap; }
    bool Holds(const void* block) const { return GetBlockHeap(block) == &m_heap; }

private:
    CHeapManager m_heap;
    CHeapSwitcher m_switcher{&m_heap};
};

ptrdiff_t PrivateHeaps()
{
    return GetHeapStatistics().Heaps;
}

} // namespace

TEST_F(Heaps, ThePrivateHeapLivesAsLongAsADocumentOrAWriter)
{
    PreparePage(SmallPage(), m_folder.Name("page.tif"));
    EXPECT_EQ(PrivateHeaps(), 0);

    auto document = OpenDocument(m_folder.Name("page.tif"));
    KestComPtr<IMultipageImageWriter> writer;
    TopObject()->CreateMultipageImageWriter(m_folder.Name("book.tif"), FileFormatCode::TiffGrayPackBits, writer.Out());
    KestComPtr<IBitmapInMemory> bitmap;
    document->GetImage(ImageType::Bilevel)->CreateBitmapInMemory(nullptr, BitmapFlags::None, bitmap.Out());

    document = nullptr;
    EXPECT_EQ(PrivateHeaps(), 2);
    writer = nullptr;
    EXPECT_EQ(PrivateHeaps(), 1);
    bitmap = nullptr;
    EXPECT_EQ(PrivateHeaps(), 0);
}

TEST_F(Heaps, WhatIsHandedToTheHostLiesOnItsHeap)
{
    const CHostHeap heap;
    const auto top = TopObject();
    const CUnicodeString source = PreparePage(SmallColorPage(), m_folder.Name("page.tif"));
    std::filesystem::create_directory(m_folder.Path("Results"));

    const CUnicodeString description = top->GetImageFormatDescription(FileFormatCode::TiffColorJpeg);
    CUnicodeString openDescription;
    CUnicodeString saveDescription;
    CUnicodeString extension;
    FileFormatCode format{};
    CArray<CUnicodeString> extensions;
    CArray<CUnicodeString> names;
    CArray<PageInfoRecord> pages;
    top->GetOpenFormat(5, openDescription, extensions);
    top->GetSaveFormat(18, saveDescription, extension, format);
    top->GetImageFilePagesInfo(source, pages);
    top->ConvertPagesToFolder(source, m_folder.Name("Results"), NewMode().Get(), names);

    const auto document = OpenDocument(source);
    CArray<COLORREF> text;
    CArray<COLORREF> background;
    document->DetectTextColors({{BoundsOf(*document)}}, &text, &background);
    const auto subDocument = NewSubDocument(*document, {{5, 5, 190, 120}}, ImageRotation::Right);
    std::array<CArray<CRect>, 3> rects;
    rects.fill({{10, 10, 50, 50}, {30, 30, 90, 90}});
    document->ConvertRects(ImageType::Bilevel, ImageType::Color, &rects[0]);
    subDocument->ConvertRectsToParent(ImageType::Bilevel, ImageType::Color, &rects[1]);
    subDocument->ConvertRectsFromParent(ImageType::Color, ImageType::Bilevel, &rects[2]);

    const void* const blocks[] = {description.data(), openDescription.data(), saveDescription.data(), extensions.Data(),
                                  names.Data(),       names[0].data(),        pages.Data(),           text.Data(),
                                  background.Data(),  rects[0].Data(),        rects[1].Data(),        rects[2].Data()};
    for (size_t i = 0; i < std::size(blocks); ++i)
        EXPECT_TRUE(heap.Holds(blocks[i])) << i;
    EXPECT_TRUE(heap.IsCurrent());
}

TEST_F(Heaps, NothingOfTheLibraryStaysOnTheHeapOfACaller)
{
    KestComPtr<IImageDocument> document;
    CUndoManager manager;
    {
        const CHostHeap heap;
        Reload();
        document = OpenPrepared(ScannedPage(SkewedPage(0.03), 1), MeasureSkew | LimitResolution | AddPreview);
        QueryInterface<IUndoable>(document.Get())->SetUndoManager(&manager);
        document->ChangeResolution(200);
        manager.Undo();
        Render(*document, ImageType::DeskewedColor, {.ErasedWords = {{{100, 100, 200, 200}}}});
    }
    manager.Redo();
    document->Save();
    EXPECT_EQ(ResolutionOf(*document), (CSize{200, 200}));
    document = nullptr;
}

TEST_F(Heaps, CallbacksRunOnTheCallersHeapAndSinksOnTheDefaultOne)
{
    const CHostHeap heap;
    const CMemoryPage memory(SmallPage(), ImageColorType::RLE);
    CChunkSource chunks(memory.Data, 1000);
    CBandCollector bands;
    CLinesCollector lines;
    int callCount = 0;
    chunks.OnCall = bands.OnCall = lines.OnCall = [&] {
        EXPECT_TRUE(heap.IsCurrent());
        ++callCount;

        // A call from within the callback, on yet another heap, leaves the outer call its own.
        const CHostHeap innerHeap;
        EXPECT_TRUE(innerHeap.Holds(TopObject()->GetImageFormatDescription(FileFormatCode::TiffColorJpeg).data()));
    };
    KestComPtr<IImageDocument> light;
    TopObject()->CreateLightDocumentFromCallback(&memory.Description, &chunks, light.Out());
    IImage& image = *light->GetImage(ImageType::Bilevel);
    const CBitmapExt bitmap(image.DrawBitmap(nullptr, BitmapFlags::None, &bands));
    image.TransferRLELines({BoundsOf(*light)}, {}, 0, TransferFlags::None, &lines);
    EXPECT_EQ(lines.Lines, memory.Data);
    EXPECT_GT(callCount, 10);

    const auto document = OpenPrepared(SmallPage());
    CEditingSession session(*document);
    session.Sink.OnCall = session.Manager.OnCall = [&] {
        EXPECT_EQ(CHeapSwitcher::GetCurrentHeap(), nullptr);
        EXPECT_EQ(Render(*document), SmallPage());
    };
    document->ChangeResolution(100);
    EXPECT_EQ(session.Sink.TakeNotes().size(), 2u);
}

TEST_F(Heaps, AnExceptionOfACallbackReachesTheCallerAndLosesNothing)
{
    const CMemoryPage memory(SmallPage(), ImageColorType::RLE);
    CChunkSource chunks(memory.Data, 1000);
    CBandCollector bands;
    CLinesCollector lines;
    chunks.OnCall = bands.OnCall = lines.OnCall = FailInHost;

    const auto document = NewLightDocument(memory);
    IImage& image = *document->GetImage(ImageType::Bilevel);
    EXPECT_THROW(image.DrawBitmap(nullptr, BitmapFlags::None, &bands), CHostFailure);
    EXPECT_THROW(image.TransferRLELines({BoundsOf(*document)}, {}, 0, TransferFlags::None, &lines), CHostFailure);
    EXPECT_THROW(TopObject()->PrepareCallbackImageToFile(&memory.Description, m_folder.Name("page.tif"),
                                                         NewMode(AddPreview).Get(), &chunks),
                 CHostFailure);
    EXPECT_EQ(CHeapSwitcher::GetCurrentHeap(), nullptr);
}

TEST_F(Heaps, AnExceptionOutlivesBothHeapsAndTheLibrary)
{
    std::exception_ptr kept;
    try {
        const CHostHeap heap;
        OpenDocument(m_folder.Write("a name too long for a short string.tif", Bytes(200, 'a')));
    } catch (const CKestException&) {
        kept = std::current_exception();
    }
    EXPECT_EQ(PrivateHeaps(), 0);
    m_library.reset();
    ASSERT_TRUE(kept);
    EXPECT_THAT([&] { std::rethrow_exception(kept); },
                testing::ThrowsMessage<CKestException>(HasSubstr("a name too long for a short string.tif")));
}

TEST_F(Heaps, AnUndoEventMayHoldTheLastReferenceToItsDocument)
{
    for (int i = 0; i < 4; ++i) {
        CUndoManager manager;
        auto document = OpenPrepared(SmallColorPage());
        QueryInterface<IUndoable>(document.Get())->SetUndoManager(&manager);
        if (i == 0)
            document->ChangeResolution(100);
        else if (i == 1)
            document->Transform(ImageRotation::Left, TransformFlags::None);
        else
            document->Modify(NewModification({.Zoom = {1, 2}}).Get());
        document = nullptr;
        if (i == 3)
            manager.Undo();

        EXPECT_EQ(PrivateHeaps(), 1);
        manager.ClearEvents();
        EXPECT_EQ(PrivateHeaps(), 0);
    }
}
