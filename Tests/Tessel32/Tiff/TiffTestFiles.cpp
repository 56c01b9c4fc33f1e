/*
 * Stores, reads and builds the TIFF files that the tests compare with our own code. One group of
 * functions goes through libtiff and serves as the independent judge of pixels and strips.
 * CHandMadeTiff builds a file from tags and strip bytes without checking them, so that tests can
 * make files which libtiff would not write. The tags are kept as numbers and become bytes only in
 * ToBytes, so they can be changed until then. The last functions read a file through CImageFile.
 */
#include "TiffTestFiles.h"

#include "LibTiff.h"
#include "PumpRuns.h"

#include <gtest/gtest.h>

namespace {

// T must be the very type libtiff stores for the tag, because the call takes a bare pointer and
// cannot check its size. A tag that is absent gives its default value.
template<class T>
int GetField(const CLibTiff& file, int tag)
{
    T value = 0;
    TIFFGetFieldDefaulted(file.get(), tag, &value);
    return static_cast<int>(value);
}

// Appends the low byte first, to match the "II" header: 0x1234 in 2 bytes becomes 34 12. Higher
// bytes that do not fit are dropped.
void AppendNumber(Bytes& bytes, uint32_t number, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(number >> 8 * i));
}

} // namespace

CStoredPage StoreBilevel(const CPixels& page)
{
    return {page.Width, page.Height, {1, 1}, ToBitmapRows(page)};
}

void WriteWithLibTiff(const std::string& path, const std::vector<CStoredPage>& pages, const CLibTiffOptions& options)
{
    // The letter after "w" sets the byte order of the file: "b" for big-endian, "l" for
    // little-endian.
    const CLibTiff file =
        OpenLibTiff(path, options.ByteOrder == std::endian::big ? "wb" : "wl", LibTiffMessages::FailTheTest);
    // Each page is copied, because TIFFWriteScanline takes a buffer it may change, for instance
    // when it swaps the bytes of samples.
    for (CStoredPage page : pages) {
        TIFFSetField(file.get(), TIFFTAG_IMAGEWIDTH, page.Width);
        TIFFSetField(file.get(), TIFFTAG_IMAGELENGTH, page.Height);
        TIFFSetField(file.get(), TIFFTAG_BITSPERSAMPLE, page.Depth.BitsPerSample);
        TIFFSetField(file.get(), TIFFTAG_SAMPLESPERPIXEL, page.Depth.SamplesPerPixel);
        TIFFSetField(file.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(file.get(), TIFFTAG_COMPRESSION, options.Compression);
        TIFFSetField(file.get(), TIFFTAG_PHOTOMETRIC, options.Photometric);
        TIFFSetField(file.get(), TIFFTAG_ROWSPERSTRIP, options.RowsPerStrip);
        TIFFSetField(file.get(), TIFFTAG_FILLORDER, options.FillOrder);
        // This tag belongs to the T.4 codec and is known only once the compression is set, so the
        // order matters and other codings must skip it.
        if (options.Compression == COMPRESSION_CCITTFAX3)
            TIFFSetField(file.get(), TIFFTAG_GROUP3OPTIONS, options.T4Options);
        if (!options.ColorMap.empty()) {
            std::vector<uint16_t> map = options.ColorMap;
            // The map holds three channels one after the other. libtiff takes the size of each
            // from the bits per sample, which must therefore be set before.
            const size_t colors = map.size() / 3;
            TIFFSetField(file.get(), TIFFTAG_COLORMAP, &map[0], &map[colors], &map[2 * colors]);
        }

        // Needs a height above zero and rows of equal size.
        const size_t rowBytes = page.Rows.size() / page.Height;
        for (int y = 0; y < page.Height; ++y)
            TIFFWriteScanline(file.get(), &page.Rows[y * rowBytes], y);
        // Ends the page and starts a new one with default fields, which is why the loop sets all
        // tags again for each page.
        TIFFWriteDirectory(file.get());
    }
}

std::vector<CStoredPage> ReadWithLibTiff(const std::string& path)
{
    const CLibTiff file = OpenLibTiff(path, "r", LibTiffMessages::FailTheTest);
    std::vector<CStoredPage> pages;
    // Opening the file has already loaded the first directory, so the page is read before moving
    // on to the next.
    do {
        CStoredPage& page = pages.emplace_back();
        page.Width = GetField<uint32_t>(file, TIFFTAG_IMAGEWIDTH);
        page.Height = GetField<uint32_t>(file, TIFFTAG_IMAGELENGTH);
        page.Depth = {GetField<uint16_t>(file, TIFFTAG_BITSPERSAMPLE),
                      GetField<uint16_t>(file, TIFFTAG_SAMPLESPERPIXEL)};
        const size_t rowBytes = TIFFScanlineSize(file.get());
        page.Rows.resize(rowBytes * page.Height);
        for (int y = 0; y < page.Height; ++y)
            TIFFReadScanline(file.get(), &page.Rows[y * rowBytes], y);
    } while (TIFFReadDirectory(file.get()) != 0);
    return pages;
}

std::vector<Bytes> ReadRawStrips(const std::string& path)
{
    // Without "c" the library would cut up a large plain strip.
    const CLibTiff file = OpenLibTiff(path, "rc", LibTiffMessages::FailTheTest);
    std::vector<Bytes> strips(TIFFNumberOfStrips(file.get()));
    for (uint32_t i = 0; i < strips.size(); ++i) {
        strips[i].resize(TIFFRawStripSize(file.get(), i));
        TIFFReadRawStrip(file.get(), i, strips[i].data(), std::ssize(strips[i]));
    }
    return strips;
}

Bytes ReadRGBWithLibTiff(const std::string& path)
{
    const CLibTiff file = OpenLibTiff(path, "r");
    const int width = GetField<uint32_t>(file, TIFFTAG_IMAGEWIDTH);
    const int height = GetField<uint32_t>(file, TIFFTAG_IMAGELENGTH);
    std::vector<uint32_t> pixels(size_t(width) * height);
    // Top-left orientation puts the first row first; the default of libtiff starts at the bottom.
    if (TIFFReadRGBAImageOriented(file.get(), width, height, pixels.data(), ORIENTATION_TOPLEFT, 0) == 0)
        throw std::runtime_error("libtiff cannot colour " + path);
    Bytes rgb;
    for (const uint32_t pixel : pixels)
        rgb.insert(rgb.end(), {uint8_t(TIFFGetR(pixel)), uint8_t(TIFFGetG(pixel)), uint8_t(TIFFGetB(pixel))});
    return rgb;
}

// The byte count is taken from the strip once. Tests that resize Strip later keep the old count,
// and some rely on this mismatch.
CHandMadeTiff::CHandMadeTiff(int width, int height, int compression, Bytes strip)
    : Strip(std::move(strip))
{
    Tags[TIFFTAG_IMAGEWIDTH] = Longs({uint32_t(width)});
    Tags[TIFFTAG_IMAGELENGTH] = Longs({uint32_t(height)});
    Tags[TIFFTAG_COMPRESSION] = Shorts({uint32_t(compression)});
    Tags[TIFFTAG_STRIPBYTECOUNTS] = Longs({uint32_t(Strip.size())});
}

// Leaves the original as it is, so one base file can serve several cases. A field without numbers
// removes its tag when the file is built.
CHandMadeTiff CHandMadeTiff::With(const CTags& tags) const
{
    CHandMadeTiff changed = *this;
    for (const auto& [tag, field] : tags)
        changed.Tags[tag] = field;
    return changed;
}

// The header takes 8 bytes and the directory follows. Values start at 512 and the strip at 4096,
// so there is room for 41 entries and 3584 bytes of values; neither limit is checked.
Bytes CHandMadeTiff::ToBytes() const
{
    constexpr uint32_t ValuesOffset = 512;
    constexpr uint32_t StripOffset = 4096;
    CTags tags = Tags;
    // Offsets given by the test are kept. This comes before the erasing, so an empty offsets field
    // is dropped and not filled in.
    tags.try_emplace(TIFFTAG_STRIPOFFSETS, Longs({StripOffset}));
    std::erase_if(tags, [](const auto& tag) { return tag.second.Numbers.empty(); });

    Bytes file{'I', 'I', 42, 0, 8, 0, 0, 0};
    Bytes values;
    AppendNumber(file, tags.size(), 2);
    for (const auto& [tag, field] : tags) {
        Bytes data;
        for (const uint32_t number : field.Numbers)
            AppendNumber(data, number, field.Type == TiffFieldType::Short ? 2 : 4);
        AppendNumber(file, tag, 2);
        AppendNumber(file, ToNumber(field.Type), 2);
        // A rational is two numbers but counts as one value.
        AppendNumber(file, field.Numbers.size() / (field.Type == TiffFieldType::Rational ? 2 : 1), 4);
        // Up to 4 bytes stand in the entry itself, filled up with zeros: two shorts fit, while
        // three take 6 bytes and go to the values area.
        if (data.size() > 4) {
            AppendNumber(file, ValuesOffset + values.size(), 4);
            values.insert(values.end(), data.begin(), data.end());
        } else {
            data.resize(4);
            file.insert(file.end(), data.begin(), data.end());
        }
    }
    // The zeros that fill the gap also serve as the link behind the entries, which says that no
    // further page follows.
    file.resize(StripOffset + Strip.size());
    std::ranges::copy(values, file.begin() + ValuesOffset);
    std::ranges::copy(Strip, file.begin() + StripOffset);
    return file;
}

CHandMadeTiff::CField Shorts(std::vector<uint32_t> numbers)
{
    return {TiffFieldType::Short, std::move(numbers)};
}

CHandMadeTiff::CField Longs(std::vector<uint32_t> numbers)
{
    return {TiffFieldType::Long, std::move(numbers)};
}

CHandMadeTiff::CField Fraction(uint32_t numerator, uint32_t denominator)
{
    return {TiffFieldType::Rational, {numerator, denominator}};
}

Bytes FromDigits(std::string_view digits)
{
    Bytes bytes;
    int count = 0;
    for (const char digit : digits) {
        if (digit == ' ')
            continue;
        if (count % 8 == 0)
            bytes.push_back(0);
        // Bits fill each byte from the top and the last byte is padded with zeros, so "10011"
        // gives 0x98.
        bytes.back() |= (digit == '1') << (7 - count++ % 8);
    }
    return bytes;
}

Bytes ReadTiffLines(const CUnicodeString& name, ImageColorType type, CLineRange lines)
{
    const auto page = CImageFile::Open(name, type);
    return RunSource(page->CreateReadPipe(lines));
}

std::vector<int> GetPageWidths(const CUnicodeString& name)
{
    std::vector<int> widths;
    // OpenNextPage gives null after the last page. The old page lives until the next one has been
    // opened from it.
    for (auto page = CImageFile::Open(name); page != nullptr; page = page->OpenNextPage())
        widths.push_back(page->Layout().Width);
    return widths;
}

CTiffFile& AsTiff(const std::unique_ptr<CImageFile>& page)
{
    // A page of another format throws std::bad_cast here, which fails the test.
    return dynamic_cast<CTiffFile&>(*page);
}
