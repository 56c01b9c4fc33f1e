#include "ComponentTest.h"

namespace {

using enum PrepareImageFlags;

class Opening : public CHostTest {
protected:
    CUnicodeString WriteScan(const CPixels& page, ImageColorType type,
                             const CResolution& resolution = DefaultResolution)
    {
        WriteTiffPage(m_folder.Name("scan.tif"), page, type, resolution);
        return m_folder.Name("scan.tif");
    }

    // The import leaves the file alone, and neither does a save replace it.
    void ExpectScanIsKept()
    {
        const Bytes before = m_folder.Read("scan.tif");
        const auto document = ImportDocument(m_folder.Name("scan.tif"));
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(document->IsModified());
            EXPECT_TRUE(document->HasBinarizedCopy());
            EXPECT_LT(MeanDifference(Render(*document, ImageType::Color), SmallGrayPage()), JpegDifference);
            document->Save();
            EXPECT_EQ(m_folder.Read("scan.tif"), before);
        }
    }
};

} // namespace

TEST_F(Opening, APlainBlackAndWhitePageServesAsEveryImageButThePreview)
{
    const auto document = OpenDocument(WriteScan(SmallPage(), ImageColorType::Bitmap));
    EXPECT_FALSE(document->HasBinarizedCopy());
    EXPECT_FALSE(document->IsReadOnly());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->HasSourceImageInfo());
    EXPECT_EQ(document->GetSourceImageInfo()->GetXResolution(), 0);
    EXPECT_EQ(document->GetSkewSlope(), 0);
    EXPECT_THAT(AnnouncedInterfaces(*document), ElementsAre(IImageDocument::IID, IUndoable::IID));

    for (const ImageType type : std::span(AllImageTypes).first<5>()) {
        EXPECT_EQ(Render(*document, type), SmallPage());
        EXPECT_EQ(document->GetImage(type)->GetImageDocument(), document.Get());
    }
    EXPECT_EQ(document->GetImage(ImageType::Preview), nullptr);
    EXPECT_ASSERTION(document->GetImage(ImageType{6}));
    EXPECT_ASSERTION(document->Save());
}

TEST_F(Opening, APageThatNeedsPreparingIsRefusedByName)
{
    const std::string unsupported = "ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM";
    EXPECT_ERROR(OpenDocument(WriteScan(SmallPage(), ImageColorType::Bitmap, {200, 100})), unsupported);
    EXPECT_ERROR(OpenDocument(WriteScan(SmallGrayPage(), ImageColorType::Gray8)), unsupported);
    EXPECT_THAT([&] { OpenDocument(m_folder.Name("scan.tif")); },
                testing::ThrowsMessage<CKestException>(HasSubstr(m_folder.Path("scan.tif"))));
    EXPECT_ERROR(OpenDocument(m_folder.Name("missing.tif")), "ERR_FILE");
    EXPECT_ASSERTION(TopObject()->OpenImageDocument(m_folder.Name("scan.tif"), nullptr));
}

TEST_F(Opening, APageWithoutAResolutionGetsTheDefaultOne)
{
    constexpr int JfifDensityOffset = 14;
    OpenPrepared(SmallPage())
        ->GetImage(ImageType::Color)
        ->SaveToFile(m_folder.Name("scan.jpg"), FileFormatCode::JpegGray, nullptr, 0);
    Bytes bytes = m_folder.Read("scan.jpg");
    std::fill_n(bytes.begin() + JfifDensityOffset, 4, 0);
    EXPECT_EQ(ResolutionOf(*ImportDocument(m_folder.Write("scan.jpg", bytes))), (CSize{300, 300}));
}

TEST_F(Opening, AnImportReplacesItsSourceInOneStepAndOnlyOnce)
{
    const CUnicodeString name = WriteScan(SmallColorPage(), ImageColorType::RGB);
    const Bytes original = m_folder.Read("scan.tif");
    std::filesystem::create_hard_link(m_folder.Path("scan.tif"), m_folder.Path("link.tif"));

    EXPECT_FALSE(ImportDocument(name, AddPreview)->IsModified());
    EXPECT_EQ(m_folder.Read("link.tif"), original) << "the old file is not written to";
    EXPECT_EQ(ReadTiffDirectories(ToUtf8(name)).size(), 3u);

    const Bytes prepared = m_folder.Read("scan.tif");
    const auto document = ImportDocument(name, Invert);
    EXPECT_EQ(m_folder.Read("scan.tif"), prepared);
    EXPECT_TRUE(document->HasBinarizedCopy());
    EXPECT_FALSE(document->IsModified());
    EXPECT_LT(MeanDifference(Render(*document, ImageType::Color), SmallColorPage()), JpegDifference);
    EXPECT_EQ(document->GetImage(ImageType::Preview)->GetColorClass(), ImageColorClass::Gray);
}

TEST_F(Opening, AFileWithFurtherPagesIsNeverReplaced)
{
    const CUnicodeString name = WriteScan(SmallGrayPage(), ImageColorType::Gray8);
    AppendTiffPage(name, SmallPage(), ImageColorType::Bitmap);
    ExpectScanIsKept();

    const Bytes before = m_folder.Read("scan.tif");
    const auto document = ImportDocument(name);
    document->ChangeResolution(100);
    EXPECT_ERROR(document->Save(), "ERR_FILE");
    EXPECT_EQ(m_folder.Read("scan.tif"), before);
    EXPECT_EQ(ResolutionOf(*document), (CSize{100, 100}));
}

TEST_F(Opening, AReadOnlyFileIsReplacedOnlyByASaveAfterItHasBecomeWritable)
{
    const CUnicodeString name = WriteScan(SmallGrayPage(), ImageColorType::Gray8);
    MakeReadOnly("scan.tif");
    ExpectScanIsKept();

    const auto document = ImportDocument(name);
    EXPECT_TRUE(document->IsReadOnly());
    std::filesystem::permissions(m_folder.Path("scan.tif"), std::filesystem::perms::owner_all);
    document->Save();
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(Render(*OpenDocument(name)), Render(*document));
}

TEST_F(Opening, AFileInUseIsNotReplaced)
{
    const CFileExt reader(WriteScan(SmallGrayPage(), ImageColorType::Gray8), FileMode::Read | FileMode::DenyWrite);
    ExpectScanIsKept();
}

TEST_F(Opening, AFailedImportLeavesItsSource)
{
    const CUnicodeString name = WriteScan(CPixels(MaxImageSize, 2), ImageColorType::Bitmap, {100, 200});
    const Bytes before = m_folder.Read("scan.tif");
    EXPECT_THAT(ErrorKeyOf([&] { ImportDocument(name); }), testing::StartsWith("ERR_MORVL_"));
    EXPECT_EQ(m_folder.Read("scan.tif"), before);
}

TEST_F(Opening, ALightDocumentReadsTheHostsImageEachTime)
{
    const CRect part{17, 30, 150, 90};
    for (const ImageColorType type : {ImageColorType::RLE, ImageColorType::Bitmap}) {
        const CMemoryPage memory(SmallPage(), type, {200, 100});
        CChunkSource chunks(memory.Data, 7);
        KestComPtr<IImageDocument> overCallback;
        TopObject()->CreateLightDocumentFromCallback(&memory.Description, &chunks, overCallback.Out());
        for (const auto& document : {NewLightDocument(memory), overCallback}) {
            EXPECT_EQ(ResolutionOf(*document), (CSize{200, 100}));
            EXPECT_EQ(Render(*document, ImageType::Color, {.Cut = {part}}), Cropped(SmallPage(), part));
            EXPECT_EQ(Render(*document, ImageType::DeskewedColor), SmallPage());
        }
    }
    EXPECT_ASSERTION(NewLightDocument(CMemoryPage(SmallGrayPage(), ImageColorType::Gray8)));
}

TEST_F(Opening, ALightDocumentHasNoFileNoSkewAndNoParent)
{
    const CMemoryPage memory(SmallPage(), ImageColorType::RLE);
    const auto document = NewLightDocument(memory);
    EXPECT_TRUE(document->IsReadOnly() && document->IsSkewReliable());
    EXPECT_FALSE(document->HasBinarizedCopy() || document->IsModified() || document->HasSourceImageInfo());
    EXPECT_EQ(document->GetSkewSlope(), 0);
    EXPECT_EQ(document->GetImage(ImageType::Preview), nullptr);
    EXPECT_THAT(AnnouncedInterfaces(*document), ElementsAre(IImageDocument::IID, IUndoable::IID));

    auto flags = TransformFlags::Mirror;
    auto rotation = ImageRotation::Down;
    document->GetTransformation(&flags, &rotation);
    EXPECT_EQ(std::pair(flags, rotation), std::pair(TransformFlags::None, ImageRotation::None));

    constexpr ImageType From = ImageType::DeskewedBilevel;
    constexpr ImageType To = ImageType::Color;
    CPoint point{-5, 500};
    CRect rect{1, 2, 30, 40};
    CArray<CRect> rects{rect};
    document->ConvertPoint(From, To, &point);
    document->ConvertRect(From, To, &rect);
    document->ConvertRects(From, To, &rects);
    EXPECT_EQ(point, (CPoint{-5, 500}));
    EXPECT_THAT(rects, ElementsAre(rect));
    CRect outside{1, 2, 300, 40};
    EXPECT_ASSERTION(document->ConvertRect(From, To, &outside));

    EXPECT_ASSERTION(document->ChangeResolution(100));
    EXPECT_ASSERTION(document->Transform(ImageRotation::Down, TransformFlags::None));
    EXPECT_ASSERTION(document->Modify(NewModification().Get()));
    EXPECT_ASSERTION(document->Save());
    EXPECT_ASSERTION(document->ConvertPointToParent(From, To, &point));
    EXPECT_ASSERTION(document->ConvertRectToParent(From, To, &rect));
    EXPECT_ASSERTION(document->ConvertRectsToParent(From, To, &rects));
    EXPECT_ASSERTION(document->ConvertPointFromParent(From, To, &point));
    EXPECT_ASSERTION(document->ConvertRectFromParent(From, To, &rect));
    EXPECT_ASSERTION(document->ConvertRectsFromParent(From, To, &rects));
}
