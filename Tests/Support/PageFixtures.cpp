/*
 * Stores sample pages in TIFF files, reads them back, and models how a page looks once mirrored,
 * turned, inverted or cropped. Pages go out as lines through the write pump of a CImageFile and
 * return through its read pump. Directories and the kinds that are not read go through libtiff
 * directly, which gives a second view of the same format. Mirroring and turning share one loop
 * that asks for each target pixel where it came from.
 */
#include "PageFixtures.h"

#include "LibTiff.h"
#include "PumpRuns.h"

#include <gtest/gtest.h>

namespace {

// The caller passes Create or AppendToTiff as startPage, so both must keep the same signature.
// That choice alone decides between a new file and one more page.
void WritePage(decltype(&CImageFile::Create) startPage, const CUnicodeString& fileName, const CPixels& page,
               ImageColorType type, const CResolution& resolution)
{
    const auto file = startPage(fileName, {type, page.Width, page.Height, resolution},
                                {ImageFileFormat::Tiff, ImageCompression::None, GetColorTypeBitsAndSamples(type)});
    RunSink(file->CreateWritePump(), ToLines(page, type));
}

CTiffDirectory ReadDirectory(TIFF* tiff)
{
    CTiffDirectory directory;
    // libtiff stores these two values through uint16_t pointers, so they need variables of that
    // width before they go into the int members. An absent tag leaves its member at zero, except
    // that the sample count falls back to the TIFF default of 1.
    uint16_t compression = 0;
    uint16_t samples = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &directory.Size.cx);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &directory.Size.cy);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &directory.SubfileType);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &directory.XResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &directory.YResolution);
    directory.Compression = compression;
    directory.SamplesPerPixel = samples;

    constexpr uint32_t FirstPrivateTag = 32000;
    for (int i = 0; i < TIFFGetTagListCount(tiff); ++i) {
        const uint32_t tag = TIFFGetTagListEntry(tiff, i);
        uint32_t count = 0;
        const uint8_t* data = nullptr;
        // The data stays in libtiff's own memory, so it is copied before the next directory
        // replaces it. The count is taken as a number of bytes.
        if (tag >= FirstPrivateTag && TIFFGetField(tiff, tag, &count, &data) == 1)
            directory.PrivateTags[tag] = Bytes(data, data + count);
    }
    return directory;
}

// The loop runs over the target, so each of its pixels is set exactly once. sourceOf must return a
// point on the page, because At does not check.
template<class SourceOf>
CPixels Remapped(const CPixels& page, CSize size, SourceOf sourceOf)
{
    CPixels result(size.cx, size.cy, page.Channels);
    for (int y = 0; y < result.Height; ++y) {
        for (int x = 0; x < result.Width; ++x) {
            const CPoint source = sourceOf(x, y);
            for (int channel = 0; channel < page.Channels; ++channel)
                result.At(x, y, channel) = page.At(source.x, source.y, channel);
        }
    }
    return result;
}

} // namespace

void WriteTiffPage(const CUnicodeString& fileName, const CPixels& page, ImageColorType type,
                   const CResolution& resolution)
{
    WritePage(CImageFile::Create, fileName, page, type, resolution);
}

void AppendTiffPage(const CUnicodeString& fileName, const CPixels& page, ImageColorType type,
                    const CResolution& resolution)
{
    WritePage(CImageFile::AppendToTiff, fileName, page, type, resolution);
}

void SetTiffTag(const CUnicodeString& fileName, TiffFieldType type, uint16_t tag, const Bytes& data)
{
    const auto page = CImageFile::Open(fileName);
    // The cast to a reference throws std::bad_cast for a file of another format.
    auto& tiff = dynamic_cast<CTiffFile&>(*page);
    tiff.ReopenForUpdate();
    tiff.SetTag(type, tag, data);
    tiff.WriteDirectory();
}

CPixels ReadTiffPage(const CUnicodeString& fileName, int pageIndex)
{
    auto page = CImageFile::Open(fileName);
    for (int i = 0; i < pageIndex; ++i)
        page = page->OpenNextPage();
    const CPageLayout& layout = page->Layout();
    const ImageColorType type = IsColorColorType(layout.ColorType) ? ImageColorType::RGB : layout.ColorType;
    // The height follows from the bytes that arrive and not from the layout, so missing lines show
    // up as a shorter page.
    return FromLines(RunSource(page->CreateReadPump({}, type)), type, layout.Width);
}

void WriteUnreadTiff(const std::string& path, UnreadTiffKind kind)
{
    // One tile of the smallest size, which must be a multiple of 16.
    constexpr int Size = 16;
    constexpr int SampleBits = 8;
    const CPixels page = RandomPage(Size, Size, ColorPixelBytes, 1);
    const size_t rowBytes = size_t(Size) * ColorPixelBytes;

    const CLibTiff tiff = OpenLibTiff(path, kind == UnreadTiffKind::BigTiff ? "w8" : "w");
    const bool isSeparate = kind == UnreadTiffKind::SeparatePlanes;
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, Size);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, Size);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, SampleBits);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, ColorPixelBytes);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, isSeparate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (kind == UnreadTiffKind::Tiled) {
        TIFFSetField(tiff.get(), TIFFTAG_TILEWIDTH, Size);
        TIFFSetField(tiff.get(), TIFFTAG_TILELENGTH, Size);
        // The single tile covers the whole page, so the samples serve as the tile without
        // reordering. The copy is there because TIFFWriteTile takes a pointer to non-const data.
        Bytes tile = page.Samples;
        ASSERT_EQ(TIFFWriteTile(tiff.get(), tile.data(), 0, 0, 0, 0), std::ssize(tile));
        return;
    }

    Bytes row(isSeparate ? Size : rowBytes);
    // Separate planes take one pass over the page for each sample, with one byte a pixel in the
    // row. With three samples, pixel 5 of plane 2 comes from samples[5 * 3 + 2], number 17 of its
    // row. Otherwise a single pass copies whole rows.
    for (int plane = 0; plane < (isSeparate ? ColorPixelBytes : 1); ++plane) {
        for (int y = 0; y < Size; ++y) {
            const auto samples = page.Samples.begin() + y * rowBytes;
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = isSeparate ? samples[i * ColorPixelBytes + plane] : samples[i];
            ASSERT_EQ(TIFFWriteScanline(tiff.get(), row.data(), y, plane), 1);
        }
    }
}

std::vector<CTiffDirectory> ReadTiffDirectories(const std::string& path)
{
    const CLibTiff tiff = OpenLibTiff(path);
    std::vector<CTiffDirectory> directories;
    // Opening the file has already read the first directory, so each one is recorded before the
    // step to the next.
    for (bool hasPage = true; hasPage; hasPage = TIFFReadDirectory(tiff.get()) == 1)
        directories.push_back(ReadDirectory(tiff.get()));
    return directories;
}

CPixels Mirrored(const CPixels& page)
{
    return Remapped(page, page.Size(), [&](int x, int y) { return CPoint{page.Width - 1 - x, y}; });
}

CPixels Turned(const CPixels& page, ImageRotation rotation)
{
    if (rotation == ImageRotation::None)
        return page;
    // Only the quarter turn to the right is mapped directly. A page 2 wide and 3 high becomes 3
    // wide and 2 high, and its pixel (0, 0) comes from (0, 2), the bottom left corner. The half
    // turn is this result turned right again, and the remaining rotation is this result turned by
    // a half.
    const CPixels right = Remapped(page, {page.Height, page.Width}, [&](int x, int y) {
        return CPoint{y, page.Height - 1 - x};
    });
    if (rotation == ImageRotation::Right)
        return right;
    return Turned(right, rotation == ImageRotation::Down ? ImageRotation::Right : ImageRotation::Down);
}

CPixels Inverted(CPixels page)
{
    for (uint8_t& sample : page.Samples)
        sample = static_cast<uint8_t>(~sample);
    return page;
}

CPixels Cropped(const CPixels& page, const CRect& rect)
{
    CPixels part(rect.Width(), rect.Height(), page.Channels);
    for (int y = 0; y < part.Height; ++y) {
        // The rectangle must lie on the page, as nothing clips it here. On a page 10 wide with 3
        // channels, left 2 and top 1 start the first row at sample (1 * 10 + 2) * 3 = 36. The
        // 64-bit factor keeps the product from overflowing an int.
        const auto row = page.Samples.begin() + (int64_t{rect.top + y} * page.Width + rect.left) * page.Channels;
        std::copy_n(row, part.Width * part.Channels, &part.At(0, y));
    }
    return part;
}
