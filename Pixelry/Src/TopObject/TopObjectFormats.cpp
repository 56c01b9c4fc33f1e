// The tables of the formats that are read and written, and the top object's answers from them.

#include "TopObject.h"

#include "FileFormats.h"
#include "ImageHeapSwitcher.h"
#include "Morvel.h"

#include <ranges>

namespace {

using enum FileFormatCode;

// One entry stands for a whole family of files, whatever their compression or colour, unlike the
// entries for saving, which go by code.
struct COpenFileFormat {
    CMessage Description;
    std::array<std::u16string_view, 3> Extensions; // the unused ones are empty
};

// An entry serves two purposes: its description answers for any code, and its extension decides
// whether the format is offered for saving.
struct CSaveFileFormat {
    FileFormatCode Code;
    CMessage Description;
    std::u16string_view Extension{}; // empty for a format that is only described

    constexpr bool CanBeSaved() const { return !Extension.empty(); }
};

// The position in this table is the index that the host passes to GetOpenFormat, so a new entry in
// the middle shifts the ones after it.
constexpr COpenFileFormat OpenFormats[] = {
    {CMessage("MSG_IMG_BMP_OPEN_DESCRIPTION"), {u"bmp"}},
    {CMessage("MSG_IMG_DCX_OPEN_DESCRIPTION"), {u"dcx"}},
    {CMessage("MSG_IMG_JPEG_OPEN_DESCRIPTION"), {u"jpg", u"jpeg", u"jfif"}},
    {CMessage("MSG_IMG_PCX_OPEN_DESCRIPTION"), {u"pcx"}},
    {CMessage("MSG_IMG_PNG_OPEN_DESCRIPTION"), {u"png"}},
    {CMessage("MSG_IMG_TIFF_OPEN_DESCRIPTION"), {u"tif", u"tiff"}},
};

// Every FileFormatCode has an entry, because GetImageFormatDescription asserts that it finds one.
// Six of them besides None have no extension and are left out of the save list. The order of the
// rest gives the indexes of GetSaveFormat.
constexpr CSaveFileFormat Formats[] = {
    {None, CMessage("MSG_IMG_UNKNOWN_IMAGE_FORMAT")},
    {BmpBilevel, CMessage("MSG_IMG_BMP_BW_UNCOMPRESSED_SAVE_DESCRIPTION"), u"bmp"},
    {BmpGray, CMessage("MSG_IMG_BMP_GRAY_UNCOMPRESSED_SAVE_DESCRIPTION"), u"bmp"},
    {BmpColor, CMessage("MSG_IMG_BMP_COLOR_UNCOMPRESSED_SAVE_DESCRIPTION"), u"bmp"},
    {DcxBilevel, CMessage("MSG_IMG_DCX_BW_PACKBITS_SAVE_DESCRIPTION")},
    {DcxGray, CMessage("MSG_IMG_DCX_GRAY_PACKBITS_SAVE_DESCRIPTION")},
    {DcxColor, CMessage("MSG_IMG_DCX_COLOR_PACKBITS_SAVE_DESCRIPTION")},
    {JpegGray, CMessage("MSG_IMG_JPEG_GRAY_JFIF_SAVE_DESCRIPTION"), u"jpg"},
    {JpegColor, CMessage("MSG_IMG_JPEG_COLOR_JFIF_SAVE_DESCRIPTION"), u"jpg"},
    {PcxBilevel, CMessage("MSG_IMG_PCX_BW_PACKBITS_SAVE_DESCRIPTION"), u"pcx"},
    {PcxGray, CMessage("MSG_IMG_PCX_GRAY_PACKBITS_SAVE_DESCRIPTION"), u"pcx"},
    {PcxColor, CMessage("MSG_IMG_PCX_COLOR_PACKBITS_SAVE_DESCRIPTION")},
    {PngBilevel, CMessage("MSG_IMG_PNG_BW_PNG_SAVE_DESCRIPTION"), u"png"},
    {PngGray, CMessage("MSG_IMG_PNG_GRAY_PNG_SAVE_DESCRIPTION"), u"png"},
    {PngColor, CMessage("MSG_IMG_PNG_COLOR_PNG_SAVE_DESCRIPTION"), u"png"},
    {TiffBilevelUncompressed, CMessage("MSG_IMG_TIFF_BW_UNPACKED_SAVE_DESCRIPTION"), u"tif"},
    {TiffBilevelCcitt1D, CMessage("MSG_IMG_TIFF_BW_CCITT3_SAVE_DESCRIPTION"), u"tif"},
    {TiffBilevelCcittT4, CMessage("MSG_IMG_TIFF_BW_CCITT3FAX_SAVE_DESCRIPTION")},
    {TiffBilevelCcittT6, CMessage("MSG_IMG_TIFF_BW_CCITT4_SAVE_DESCRIPTION"), u"tif"},
    {TiffBilevelPackBits, CMessage("MSG_IMG_TIFF_BW_PACKBITS_SAVE_DESCRIPTION"), u"tif"},
    {TiffGrayUncompressed, CMessage("MSG_IMG_TIFF_GRAY_UNPACKED_SAVE_DESCRIPTION"), u"tif"},
    {TiffGrayPackBits, CMessage("MSG_IMG_TIFF_GRAY_PACKBITS_SAVE_DESCRIPTION"), u"tif"},
    {TiffGrayJpeg, CMessage("MSG_IMG_TIFF_GRAY_JPEG_SAVE_DESCRIPTION"), u"tif"},
    {TiffColorUncompressed, CMessage("MSG_IMG_TIFF_COLOR_UNPACKED_SAVE_DESCRIPTION"), u"tif"},
    {TiffColorPackBits, CMessage("MSG_IMG_TIFF_COLOR_PACKBITS_SAVE_DESCRIPTION")},
    {TiffColorJpeg, CMessage("MSG_IMG_TIFF_COLOR_JPEG_SAVE_DESCRIPTION"), u"tif"},
};

// The view filters as it is walked and copies nothing. Save index 0 is BmpBilevel, since None is
// skipped, and index 3 is JpegGray, since the three DCX entries are skipped as well.
auto SaveFormats()
{
    return Formats | std::views::filter(&CSaveFileFormat::CanBeSaved);
}

} // namespace

CUnicodeString CPixelry::GetImageFormatDescription(FileFormatCode format)
{
    const CImageHeapSwitcher scope;
    const auto* const entry = std::ranges::find(Formats, format, &CSaveFileFormat::Code);
    Assert(entry != std::end(Formats));

    // The search needs no host memory, but the returned string goes to the host and so is made on
    // the host's heap. The result is built before the two switchers are undone, the inner one
    // first.
    const CClientHeapSwitcher clientHeap;
    return entry->Description.UnicodeStr();
}

ImageColorClass CPixelry::GetImageFormatColorClass(FileFormatCode format)
{
    const CImageHeapSwitcher scope;
    // The answer comes from the shared format functions and not from the tables above.
    return GetFileFormatColorClass(format);
}

bool CPixelry::IsMultipageImageFormat(FileFormatCode format)
{
    const CImageHeapSwitcher scope;
    Assert(IsValidFileFormat(format));
    return IsMultipageFileFormat(format);
}

int CPixelry::GetPrivateTagsMode()
{
    const CImageHeapSwitcher scope;
    // The leading colons are needed: without them the name would find this member and not the free
    // function.
    return ToNumber(::GetPrivateTagsMode());
}

int CPixelry::GetOpenFormatsCount()
{
    const CImageHeapSwitcher scope;
    // This counts families, so TIFF with its two extensions is one of the six.
    return std::ssize(OpenFormats);
}

void CPixelry::GetOpenFormat(int index, CUnicodeString& description, CArray<CUnicodeString>& extensions)
{
    const CImageHeapSwitcher scope;
    // The assertion calls the count method, which sets up a heap scope of its own inside this one.
    Assert(index >= 0 && index < GetOpenFormatsCount());
    const COpenFileFormat& entry = OpenFormats[index];

    // From here on everything allocated belongs to the host's string and array.
    const CClientHeapSwitcher clientHeap;
    description = entry.Description.UnicodeStr();
    for (const std::u16string_view extension : entry.Extensions) {
        // JPEG fills all three places, while BMP leaves two empty ones that must not reach the
        // host.
        if (!extension.empty())
            extensions.Add(CUnicodeString(extension));
    }
}

int CPixelry::GetSaveFormatsCount()
{
    const CImageHeapSwitcher scope;
    // A filtered view does not know its size, so the entries are counted by a walk through the
    // table.
    return static_cast<int>(std::ranges::distance(SaveFormats()));
}

void CPixelry::GetSaveFormat(int index, CUnicodeString& description, CUnicodeString& extension, FileFormatCode& format)
{
    const CImageHeapSwitcher scope;
    Assert(index >= 0 && index < GetSaveFormatsCount());
    auto formats = SaveFormats();
    // The walk starts anew for each call, which is cheap for a table this short. The entry refers
    // into the constant table itself and not into the view, so it stays valid.
    const CSaveFileFormat& entry = *std::ranges::next(formats.begin(), index);

    const CClientHeapSwitcher clientHeap;
    description = entry.Description.UnicodeStr();
    // The extension is not empty here, because the filter has dropped the entries without one.
    extension = entry.Extension;
    format = entry.Code;
}
