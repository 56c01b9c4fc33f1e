#include "PageFiles.h"

#include "FileFormats.h"
#include "PageFixtures.h"
#include "PrivateTags.h"
#include "Scratch.h"

#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

// A letter for each page: M for a main one, a for an auxiliary one. A page is as wide as its number, counted from 1.
CUnicodeString WritePages(const CScratchFolder& folder, std::string_view kinds)
{
    const CUnicodeString name = folder.Name("pages.tif");
    WriteTiffPage(name, CPixels(1, 1), ImageColorType::RLE);
    for (int i = 1; i < std::ssize(kinds); ++i) {
        AppendTiffPage(name, CPixels(i + 1, 1), ImageColorType::Gray8);
        if (kinds[i] == 'a')
            MarkPreviewPage(name);
    }
    return name;
}

int PageNumber(const std::unique_ptr<CImageFile>& page)
{
    return page != nullptr ? page->Layout().Width : 0;
}

} // namespace

TEST(PageFiles, FindsTheSecondMainPageAndTheReducedOneBehindIt)
{
    const CScratchFolder folder;
    const std::tuple<const char*, int, int> cases[] = {{"M", 0, 0},   {"Ma", 0, 2},  {"MM", 2, 0},
                                                       {"MMa", 2, 3}, {"MMM", 2, 0}, {"MaaMa", 4, 5}};
    for (const auto& [kinds, second, reduced] : cases) {
        const CImageFilePages pages = OpenImageFilePages(WritePages(folder, kinds));
        EXPECT_EQ(PageNumber(pages.First), 1) << kinds;
        EXPECT_EQ(PageNumber(pages.Second), second) << kinds;
        EXPECT_EQ(PageNumber(pages.Reduced), reduced) << kinds;
    }
}

TEST(PageFiles, CopiesWithoutLossAPageWhoseCompressionWeOnlyRead)
{
    const CScratchFolder folder;
    CPixels page = RandomPage(30, 20, 1, 1);
    TIFF* const tiff = TIFFOpen(folder.Path("lzw.tif").c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.Height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFWriteEncodedStrip(tiff, 0, page.Samples.data(), std::ssize(page.Samples));
    TIFFClose(tiff);

    const auto source = CImageFile::Open(folder.Name("lzw.tif"));
    EXPECT_EQ(GetImageFileFormatCode(*source), FileFormatCode::None);
    WriteImageFileAsTiff(*source, folder.Name("copy.tif"));
    AppendImageFileToTiff(*source, folder.Name("copy.tif"));
    EXPECT_EQ(ReadTiffPage(folder.Name("copy.tif"), 0), page);
    EXPECT_EQ(ReadTiffPage(folder.Name("copy.tif"), 1), page);
}
