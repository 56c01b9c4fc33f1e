/*
 * Runs the library through its public interfaces, from importing a page to writing it out. A test
 * makes up a page, imports it as a document, renders a view to a file with or without a
 * modification, and reads the pixels back to compare them. Uncompressed formats allow exact
 * comparison, while lossy or bilevel output is compared by its mean darkness only. Initialize has
 * to come before the first object is created, and Deinitialize after the test body has released
 * its own.
 */
#include "Pixelry.h"

#include "FileFormats.h"
#include "PageFixtures.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using enum FileFormatCode;

// The mean darkness, which every colour class keeps roughly.
double GetDarkness(const CPixels& page)
{
    // Pages of one channel store darkness, so 0 is white there, while in colour pages white is
    // 255.
    const uint8_t white = page.Channels == 1 ? 0 : 255;
    return MeanDifference(page, CPixels(page.Width, page.Height, page.Channels, white));
}

class Images : public testing::Test {
protected:
    void SetUp() override { Initialize(); }
    void TearDown() override { Deinitialize(); }

    static KestComPtr<IPixelry> Top() { return KestCOM::CreateObject<IPixelry>(CLSID_Pixelry); }

    static KestComPtr<IImageModification> NewModification()
    {
        return KestCOM::CreateObject<IImageModification>(CLSID_ImageModification);
    }

    // Every import gets a file of its own, source1, source2 and so on, so documents can be open
    // side by side. The skew is measured on the way in.
    KestComPtr<IImageDocument> Import(const CPixels& page, ImageColorType type)
    {
        const CUnicodeString name = m_folder.Name("source" + std::to_string(++m_sourceCount));
        WriteTiffPage(name, page, type);
        const auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
        mode->SetAllAttributes(PrepareImageFlags::MeasureSkew);
        KestComPtr<IImageDocument> document;
        Top()->ImportImageDocument(name, mode.Get(), document.Out());
        return document;
    }

    // Each call writes to the same file, so the pixels are read back before the next rendering. A
    // null modification gives the whole view.
    CPixels Render(IImage* image, FileFormatCode format, IImageModification* modification) const
    {
        image->SaveToFile(m_folder.Name("rendering"), format, modification, 0);
        return ReadTiffPage(m_folder.Name("rendering"));
    }

    CScratchFolder m_folder;
    int m_sourceCount = 0;
};

TEST_F(Images, ARectangleOfTheDeskewedViewIsThatPartOfTheWholeView)
{
    for (const double slope : {0.04, -0.04}) {
        const auto document = Import(ScannedPage(TextPage(900, 500, slope), 1), ImageColorType::Gray8);
        // Without a skew the deskewed view would equal the page, and the comparison below would
        // prove nothing about the shears.
        ASSERT_NE(document->GetSkewSlope(), 0);
        IImage* const view = document->GetImage(ImageType::DeskewedColor);
        const CPixels whole = Render(view, TiffGrayUncompressed, nullptr);

        const auto modification = NewModification();
        // An odd left edge, a single column over the full height, the smallest corner and the far
        // corner: places where a cut made before the shears could differ from one made after them.
        for (const CRect& rect : {CRect{133, 71, 700, 402}, CRect{301, 0, 302, whole.Height}, CRect{0, 0, 2, 2},
                                  CRect{whole.Width - 90, whole.Height - 60, whole.Width, whole.Height}}) {
            modification->SetCutBoxes({rect});
            EXPECT_EQ(Render(view, TiffGrayUncompressed, modification.Get()), Cropped(whole, rect)) << rect.left;
        }
    }
}

// Red turns black and yellow stays white. Where the zones overlap, from (5, 5) to (8, 8), the
// result is black although the yellow zone belongs to the later list. The inverted box ends up
// white, which shows that it was filled first: inverting first would leave it black under the
// fill.
TEST_F(Images, ZonesOfABlackAndWhitePageAreFilledBeforeTheInversionAndBlackWins)
{
    const auto document = Import(CPixels(20, 10), ImageColorType::RLE);
    const CRect darkZone{2, 2, 8, 8};
    const CRect inverted{2, 2, 4, 4};
    const auto modification = NewModification();
    modification->SetRectListD({{darkZone, RGB(255, 0, 0)}});
    modification->SetRectListE({{{5, 5, 15, 10}, RGB(255, 255, 0)}});
    modification->SetInvertBoxes({inverted});

    CPixels expected(20, 10);
    expected.Fill(darkZone, CPixels::Black);
    expected.Fill(inverted, CPixels::White);
    EXPECT_EQ(Render(document->GetImage(ImageType::Bilevel), TiffBilevelUncompressed, modification.Get()), expected);
}

TEST_F(Images, AWriterTakesEveryColourClassInEveryFormatThatItWrites)
{
    const CPixels text = TextPage(203, 150);
    const CPixels pages[] = {text, ScannedPage(text, 1), ScannedPage(text, 3)};
    const KestComPtr<IImageDocument> documents[] = {Import(pages[0], ImageColorType::RLE),
                                                    Import(pages[1], ImageColorType::Gray8),
                                                    Import(pages[2], ImageColorType::RGB)};
    const CUnicodeString name = m_folder.Name("pages");

    for (const FileFormatCode format :
         {TiffBilevelUncompressed, TiffBilevelCcitt1D, TiffBilevelCcittT6, TiffBilevelPackBits, TiffGrayUncompressed,
          TiffGrayPackBits, TiffGrayJpeg, TiffColorUncompressed, TiffColorJpeg}) {
        SCOPED_TRACE(ToNumber(format));
        KestComPtr<IMultipageImageWriter> writer;
        Top()->CreateMultipageImageWriter(name, format, writer.Out());
        // Pages of all three colour classes go into one file, and each must be converted to the
        // class of the format.
        for (const auto& document : documents)
            writer->AddPage(document->GetImage(ImageType::Color));

        CArray<PageInfoRecord> records;
        // The writer is still open here, so the file has to be complete after each AddPage and not
        // only when the writer is released.
        Top()->GetImageFilePagesInfo(name, records);
        const PageInfoRecord record{text.Width, text.Height, 300, 300, GetFileFormatColorClass(format), format};
        EXPECT_EQ(records, CArray<PageInfoRecord>(3, record));
        EXPECT_EQ(ReadTiffDirectories(m_folder.Path("pages")).size(), 3);
        for (int i = 0; i < 3; ++i) {
            // A bilevel format drops the shades of the scan, so its pages are compared with the
            // clean text. The tolerance covers what thresholds and JPEG change.
            const CPixels& model = IsBilevelFileFormat(format) ? text : pages[i];
            EXPECT_NEAR(GetDarkness(ReadTiffPage(name, i)), GetDarkness(model), 10) << "page " << i;
        }
    }
}

TEST_F(Images, AWriterThatCannotWriteItsFormatLeavesTheOldFile)
{
    const auto document = Import(CPixels(20, 10), ImageColorType::RLE);
    const CUnicodeString name = m_folder.Write("pages", {1, 2, 3});

    for (const FileFormatCode format : {DcxBilevel, DcxGray, DcxColor, TiffBilevelCcittT4, TiffColorPackBits}) {
        KestComPtr<IMultipageImageWriter> writer;
        Top()->CreateMultipageImageWriter(name, format, writer.Out());
        // Creating the writer succeeds for these formats, and the first page is what fails.
        EXPECT_EQ(ErrorKeyOf([&] { writer->AddPage(document->GetImage(ImageType::Color)); }), "ERR_ASSERTION");
    }
    EXPECT_EQ(m_folder.Read("pages"), Bytes({1, 2, 3}));
    // Besides the old file only the imported source is there: the failed writers have left no
    // partial file.
    EXPECT_EQ(m_folder.Files(), (std::vector<std::string>{"pages", "source1"}));
}

} // namespace
