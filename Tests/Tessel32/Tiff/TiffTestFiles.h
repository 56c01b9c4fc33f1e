#pragma once

// TIFF files for the tests: made by libtiff, by hand, or by the component.

#include "ImageFile.h"
#include "Pixels.h"
#include "TiffFile.h"

#include <map>
#include <string>

#include <tiffio.h>

inline const std::string InvalidTiff = "ERR_TSL32_INVALID_IMAGE_FILE";
inline const std::string UnsupportedTiff = "ERR_TSL32_UNSUPPORTED_IMAGE_FILE";

// Rows as they are stored.
struct CStoredPage {
    int Width = 0;
    int Height = 0;
    CPixelDepth Depth{1, 1};
    Bytes Rows;

    bool operator==(const CStoredPage&) const = default;
};

CStoredPage StoreBilevel(const CPixels& page);

struct CLibTiffOptions {
    int Compression = COMPRESSION_NONE;
    int Photometric = PHOTOMETRIC_MINISWHITE;
    int RowsPerStrip = 7;
    int FillOrder = FILLORDER_MSB2LSB;
    int T4Options = 0;
    std::endian ByteOrder = std::endian::little;
    std::vector<uint16_t> ColorMap{}; // of a palette: all reds, then all greens, then all blues
};

void WriteWithLibTiff(const std::string& path, const std::vector<CStoredPage>& pages, const CLibTiffOptions& options);

// Any complaint of the library fails the test.
std::vector<CStoredPage> ReadWithLibTiff(const std::string& path);
std::vector<Bytes> ReadRawStrips(const std::string& path);

// The first page as the library turns it into colours: RGB from the top row down.
Bytes ReadRGBWithLibTiff(const std::string& path);

// A little-endian file of one page with one strip, which stands last. Its tags are free to be anything.
struct CHandMadeTiff {
    struct CField {
        TiffFieldType Type = TiffFieldType::Short;
        std::vector<uint32_t> Numbers; // two for each rational
    };

    // An empty field leaves the tag out.
    using CTags = std::map<int, CField>;

    CTags Tags;
    Bytes Strip;

    CHandMadeTiff(int width, int height, int compression, Bytes strip);

    CHandMadeTiff With(const CTags& tags) const;
    Bytes ToBytes() const;
};

CHandMadeTiff::CField Shorts(std::vector<uint32_t> numbers);
CHandMadeTiff::CField Longs(std::vector<uint32_t> numbers);
CHandMadeTiff::CField Fraction(uint32_t numerator, uint32_t denominator);

// Packs binary digits, between which spaces may stand, and fills the last byte with zeros.
Bytes FromDigits(std::string_view digits);

Bytes ReadTiffLines(const CUnicodeString& name, ImageColorType type, CLineRange lines = {});

// The width of each page, by which the tests tell pages apart.
std::vector<int> GetPageWidths(const CUnicodeString& name);

CTiffFile& AsTiff(const std::unique_ptr<CImageFile>& page);
