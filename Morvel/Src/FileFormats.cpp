/*
 * Maps each code of a file format to its container, compression, colour class and the type of line
 * that its writer takes, and finds the code of an existing page. One table, indexed by the
 * distance of a code from FirstCode, answers these queries, so most of them assert a valid code.
 * The TIFF functions start from a colour class or type instead: they choose a code, then read its
 * compression from the same table.
 */
#include "FileFormats.h"

namespace {

struct CSaveFormat {
    ImageFileFormat Format;
    ImageCompression Compression;
    // Kept apart from WriterColorType because the two can differ: grey JPEG in TIFF is of class
    // Gray, yet its writer takes YCC.
    ImageColorClass ColorClass;
    ImageColorType WriterColorType;
};

using Format = ImageFileFormat;
using Compression = ImageCompression;
using Class = ImageColorClass;
using Type = ImageColorType;

// The codes from here to LastCode must be consecutive and match the rows of the table. A new code
// needs its row at the same place: a row too many does not compile, but one too few leaves a
// zeroed last entry without any error.
constexpr int FirstCode = ToNumber(FileFormatCode::BmpBilevel);
constexpr int LastCode = ToNumber(FileFormatCode::TiffColorJpeg);

// In the order of the codes.
constexpr std::array<CSaveFormat, LastCode - FirstCode + 1> SaveFormats{{
    {Format::Bmp, Compression::None, Class::Bilevel, Type::Bitmap},
    {Format::Bmp, Compression::None, Class::Gray, Type::Gray8},
    {Format::Bmp, Compression::None, Class::Color, Type::RGB},
    {Format::Dcx, Compression::RunLength, Class::Bilevel, Type::Bitmap},
    {Format::Dcx, Compression::RunLength, Class::Gray, Type::Gray8},
    {Format::Dcx, Compression::RunLength, Class::Color, Type::RGB},
    {Format::Jpeg, Compression::Jpeg, Class::Gray, Type::Gray8},
    {Format::Jpeg, Compression::Jpeg, Class::Color, Type::YCC},
    {Format::Pcx, Compression::RunLength, Class::Bilevel, Type::Bitmap},
    {Format::Pcx, Compression::RunLength, Class::Gray, Type::Gray8},
    {Format::Pcx, Compression::RunLength, Class::Color, Type::RGB},
    {Format::Png, Compression::Deflate, Class::Bilevel, Type::Bitmap},
    {Format::Png, Compression::Deflate, Class::Gray, Type::Gray8},
    {Format::Png, Compression::Deflate, Class::Color, Type::RGB},
    {Format::Tiff, Compression::None, Class::Bilevel, Type::Bitmap},
    {Format::Tiff, Compression::Ccitt1D, Class::Bilevel, Type::RLE},
    {Format::Tiff, Compression::CcittT4, Class::Bilevel, Type::RLE},
    {Format::Tiff, Compression::CcittT6, Class::Bilevel, Type::RLE},
    {Format::Tiff, Compression::RunLength, Class::Bilevel, Type::Bitmap},
    {Format::Tiff, Compression::None, Class::Gray, Type::Gray8},
    {Format::Tiff, Compression::RunLength, Class::Gray, Type::Gray8},
    {Format::Tiff, Compression::Jpeg, Class::Gray, Type::YCC},
    {Format::Tiff, Compression::None, Class::Color, Type::RGB},
    {Format::Tiff, Compression::RunLength, Class::Color, Type::YCC},
    {Format::Tiff, Compression::Jpeg, Class::Color, Type::YCC},
}};

const CSaveFormat& GetSaveFormat(FileFormatCode code)
{
    Assert(IsValidFileFormat(code));
    return SaveFormats[ToNumber(code) - FirstCode];
}

// Goes by the class and not by the writer's type, so grey JPEG in TIFF, written from YCC lines,
// still gets the depth of Gray8.
CPixelDepth GetStoredDepth(ImageColorClass colorClass)
{
    if (colorClass == Class::Bilevel)
        return GetColorTypeBitsAndSamples(Type::Bitmap);
    return GetColorTypeBitsAndSamples(colorClass == Class::Gray ? Type::Gray8 : Type::RGB);
}

} // namespace

bool IsValidFileFormat(FileFormatCode code)
{
    return ToNumber(code) >= FirstCode && ToNumber(code) <= LastCode;
}

bool IsMultipageFileFormat(FileFormatCode code)
{
    // Tested first, because GetSaveFormat would assert on a code out of range.
    if (!IsValidFileFormat(code))
        return false;
    const ImageFileFormat format = GetSaveFormat(code).Format;
    return format == Format::Dcx || format == Format::Tiff;
}

ImageColorClass GetFileFormatColorClass(FileFormatCode code)
{
    return GetSaveFormat(code).ColorClass;
}

bool IsBilevelFileFormat(FileFormatCode code)
{
    return GetFileFormatColorClass(code) == Class::Bilevel;
}

bool IsGrayFileFormat(FileFormatCode code)
{
    return GetFileFormatColorClass(code) == Class::Gray;
}

bool IsColorFileFormat(FileFormatCode code)
{
    return GetFileFormatColorClass(code) == Class::Color;
}

ImageColorType GetFileFormatColorType(FileFormatCode code)
{
    return GetSaveFormat(code).WriterColorType;
}

CPageEncoding GetFileFormatParameters(FileFormatCode code)
{
    const CSaveFormat& format = GetSaveFormat(code);
    return {format.Format, format.Compression, GetStoredDepth(format.ColorClass)};
}

ImageCompression GetTiffCompression(ImageColorType type, bool isPreview)
{
    return GetSaveFormat(GetTiffFileFormat(GetColorTypeClass(type), isPreview)).Compression;
}

// The depth is that of the type itself, while the compression comes from the row of the chosen
// code. An RGB preview is thus uncompressed, but keeps the depth of RGB.
CPageEncoding GetTiffEncoding(ImageColorType type, bool isPreview)
{
    return {Format::Tiff, GetTiffCompression(type, isPreview), GetColorTypeBitsAndSamples(type)};
}

// A preview gets the uncompressed grey code whatever its class.
FileFormatCode GetTiffFileFormat(ImageColorClass colorClass, bool isPreview)
{
    if (isPreview)
        return FileFormatCode::TiffGrayUncompressed;
    switch (colorClass) {
    case Class::Bilevel:
        return FileFormatCode::TiffBilevelCcittT6;
    case Class::Gray:
        return FileFormatCode::TiffGrayJpeg;
    case Class::Color:
        return FileFormatCode::TiffColorJpeg;
    }
    GenAssert();
}

ImageColorClass GetImageFileColorClass(const CImageFile& page)
{
    return GetColorTypeClass(page.Layout().ColorType);
}

// Takes the first row that fits the page and turns its index back into a code: grey JPEG in TIFF
// is row 21, hence FirstCode + 21. A combination that the table lacks, such as a bilevel JPEG
// file, gives None.
FileFormatCode GetImageFileFormatCode(const CImageFile& page)
{
    const CPageEncoding& encoding = page.Encoding();

    // Only TIFF has several codes for one colour class.
    const auto format = std::ranges::find_if(SaveFormats, [&](const CSaveFormat& candidate) {
        return candidate.Format == encoding.Format && candidate.ColorClass == page.ColorClass()
               && (encoding.Format != Format::Tiff || candidate.Compression == encoding.Compression);
    });
    if (format == SaveFormats.end())
        return FileFormatCode::None;
    return static_cast<FileFormatCode>(FirstCode + (format - SaveFormats.begin()));
}
