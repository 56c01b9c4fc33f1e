#include "PageFiles.h"

#include "ByteOrder.h"
#include "FileFormats.h"
#include "LibTiff.h"
#include "PageFixtures.h"
#include "PrivateTags.h"
#include "PumpRuns.h"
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

// A page's bytes as libtiff finds them: the header of a JPEG page, and the strips.
struct CCodedPage {
    Bytes Header;
    Bytes Strips;

    bool operator==(const CCodedPage&) const = default;
};

CCodedPage ReadCodedPage(const CScratchFolder& folder, const std::string& name, int pageIndex)
{
    const CLibTiff tiff = OpenLibTiff(folder.Path(name));
    EXPECT_EQ(TIFFSetDirectory(tiff.get(), pageIndex), 1);
    const Bytes file = folder.Read(name);
    CCodedPage coded;
    const auto append = [&](Bytes& bytes, uint64_t offset, uint64_t size) {
        bytes.insert(bytes.end(), file.begin() + offset, file.begin() + offset + size);
    };
    uint64_t headerOffset = 0;
    uint64_t headerSize = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_JPEGIFOFFSET, &headerOffset) == 1) {
        TIFFGetField(tiff.get(), TIFFTAG_JPEGIFBYTECOUNT, &headerSize);
        append(coded.Header, headerOffset, headerSize);
    }
    for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff.get()); ++strip)
        append(coded.Strips, TIFFGetStrileOffset(tiff.get(), strip), TIFFGetStrileByteCount(tiff.get(), strip));
    return coded;
}

// A page in one strip, as another program may write it.
void WriteWithLibTiff(const std::string& path, const Bytes& rows, CSize size, uint16_t bits, uint16_t compression,
                      uint16_t photometric, uint16_t fillOrder = FILLORDER_MSB2LSB)
{
    TIFF* const tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size.cx);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, size.cy);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, photometric == PHOTOMETRIC_RGB ? ColorPixelBytes : 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, fillOrder);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, size.cy);
    TIFFWriteEncodedStrip(tiff, 0, const_cast<uint8_t*>(rows.data()), std::ssize(rows));
    TIFFClose(tiff);
}

// As a writer leaves the page that has not counted the bytes of its strip.
void ClearStripByteCount(const CScratchFolder& folder, const std::string& name)
{
    constexpr int EntryBytes = 12;
    Bytes file = folder.Read(name);
    const auto directory = LoadInteger<uint32_t>(file, 4);
    const auto entries = LoadInteger<uint16_t>(file, directory);
    for (uint32_t entry = directory + 2; entry < directory + 2 + entries * EntryBytes; entry += EntryBytes) {
        if (LoadInteger<uint16_t>(file, entry) == TIFFTAG_STRIPBYTECOUNTS)
            std::fill_n(file.begin() + entry + 8, 4, 0);
    }
    folder.Write(name, file);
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

// So a page that is only relabelled or saved loses nothing more, and costs no coding.
TEST(PageFiles, CopiesAPageCodedAsWeCodeByItsStripsAndRelabelsIt)
{
    using enum FileFormatCode;
    const CScratchFolder folder;
    for (const FileFormatCode code :
         {TiffBilevelUncompressed, TiffBilevelCcitt1D, TiffBilevelCcittT6, TiffBilevelPackBits, TiffGrayUncompressed,
          TiffGrayPackBits, TiffGrayJpeg, TiffColorUncompressed, TiffColorJpeg}) {
        SCOPED_TRACE(ToNumber(code));
        const ImageColorType type = GetFileFormatColorType(code);
        const CPixels page = IsBilevelColorType(type) ? TextPage(150, 90) : ScannedPage(TextPage(150, 90), 3);
        const CPixels samples = IsGrayColorType(type) ? ScannedPage(TextPage(150, 90), 1) : page;
        const auto write = [&](const std::string& name, const CResolution& resolution) {
            const auto file = CImageFile::Create(folder.Name(name), {type, page.Width, page.Height, resolution},
                                                 GetFileFormatParameters(code));
            RunSink(file->CreateWritePump(), ToLines(samples, type));
        };
        write("page.tif", DefaultResolution);
        write("fresh.tif", {150, 75});
        const auto source = CImageFile::Open(folder.Name("page.tif"));
        WriteImageFileAsTiff(*source, folder.Name("copy.tif"), {150, 75});
        AppendImageFileToTiff(*source, folder.Name("copy.tif"));

        // The header of a JPEG stream says its resolution too.
        const CCodedPage coded = ReadCodedPage(folder, "page.tif", 0);
        EXPECT_EQ(ReadCodedPage(folder, "copy.tif", 0),
                  (CCodedPage{ReadCodedPage(folder, "fresh.tif", 0).Header, coded.Strips}));
        EXPECT_EQ(ReadCodedPage(folder, "copy.tif", 1), coded);
        const std::vector<CTiffDirectory> copies = ReadTiffDirectories(folder.Path("copy.tif"));
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(std::pair(copies[0].XResolution, copies[0].YResolution), std::pair(150.0F, 75.0F));
        EXPECT_EQ(std::pair(copies[1].XResolution, copies[1].YResolution), std::pair(300.0F, 300.0F));
        EXPECT_EQ(ReadTiffPage(folder.Name("copy.tif"), 1), ReadTiffPage(folder.Name("page.tif")));
        std::filesystem::remove(folder.Path("copy.tif"));
    }
}

// Another program may have stored the page in a way that we read but do not write. It is then copied without loss.
TEST(PageFiles, CopiesThroughItsPixelsAPageCodedOtherwise)
{
    const CScratchFolder folder;
    const CPixels gray = RandomPage(30, 20, 1, 1);
    const CPixels color = RandomPage(30, 20, ColorPixelBytes, 2);
    const CPixels bilevel = TextPage(64, 40);
    const Bytes blackRows = ToBitmapRows(bilevel);
    Bytes whiteRows = blackRows;
    for (uint8_t& byte : whiteRows)
        byte = static_cast<uint8_t>(~byte);

    struct CForeignPage {
        std::function<void(const std::string&)> Write;
        const CPixels& Page;
        bool IsCodedAnew = true; // else the same rows are counted now
    };
    const CForeignPage foreignPages[] = {
        {[&](const std::string& path) {
             WriteWithLibTiff(path, gray.Samples, gray.Size(), 8, COMPRESSION_LZW, PHOTOMETRIC_MINISWHITE);
         },
         gray},
        {[&](const std::string& path) {
             WriteWithLibTiff(path, gray.Samples, gray.Size(), 8, COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE);
             ClearStripByteCount(folder, "foreign.tif");
         },
         gray, false},
        {[&](const std::string& path) {
             WriteWithLibTiff(path, color.Samples, color.Size(), 8, COMPRESSION_LZW, PHOTOMETRIC_RGB);
         },
         color},
        {[&](const std::string& path) {
             WriteWithLibTiff(path, whiteRows, bilevel.Size(), 1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISBLACK);
         },
         bilevel},
        {[&](const std::string& path) {
             WriteWithLibTiff(path, blackRows, bilevel.Size(), 1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE,
                              FILLORDER_LSB2MSB);
         },
         bilevel},
    };
    for (size_t i = 0; i < std::size(foreignPages); ++i) {
        SCOPED_TRACE(i);
        foreignPages[i].Write(folder.Path("foreign.tif"));
        const auto source = CImageFile::Open(folder.Name("foreign.tif"));
        const CPixels& expected = foreignPages[i].Page;
        ASSERT_EQ(ReadTiffPage(folder.Name("foreign.tif")), expected);
        WriteImageFileAsTiff(*source, folder.Name("copy.tif"));
        AppendImageFileToTiff(*source, folder.Name("copy.tif"));
        EXPECT_EQ(ReadTiffPage(folder.Name("copy.tif"), 0), expected);
        EXPECT_EQ(ReadTiffPage(folder.Name("copy.tif"), 1), expected);
        if (foreignPages[i].IsCodedAnew) {
            EXPECT_NE(ReadCodedPage(folder, "copy.tif", 0), ReadCodedPage(folder, "foreign.tif", 0));
        }
        std::filesystem::remove(folder.Path("copy.tif"));
    }
}
