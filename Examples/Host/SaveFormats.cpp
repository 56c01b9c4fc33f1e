/*
 * Lists the library's save formats and picks one for a file name and a colour class. The name's
 * extension is first reduced to the usual one of its file type, then the formats with that
 * extension are ranked by how near their colour class is.
 */
#include "SaveFormats.h"

#include <algorithm>
#include <cctype>

using namespace KestObjects;

namespace {

// The save formats go by the first of a file type's extensions: "tif" for "scan.TIFF".
std::string GetUsualExtension(IPixelry& pixelry, const std::filesystem::path& name)
{
    std::string given = name.has_extension() ? name.extension().string().substr(1) : "";
    // Going through unsigned char matters: std::tolower is undefined for a negative char other
    // than EOF.
    std::ranges::transform(given, given.begin(), [](unsigned char letter) { return std::tolower(letter); });

    for (int i = 0; i < pixelry.GetOpenFormatsCount(); ++i) {
        CUnicodeString description;
        CArray<CUnicodeString> extensions;
        pixelry.GetOpenFormat(i, description, extensions);
        // A match proves that the list is not empty, so its first element exists. An extension
        // that no open format knows is returned in lower case.
        if (std::ranges::count(extensions, ToUnicode(given)) > 0)
            return ToUtf8(extensions[0]);
    }
    return given;
}

} // namespace

std::vector<CSaveFormat> GetSaveFormats(IPixelry& pixelry)
{
    std::vector<CSaveFormat> formats;
    for (int i = 0; i < pixelry.GetSaveFormatsCount(); ++i) {
        CUnicodeString description;
        CUnicodeString extension;
        FileFormatCode code = FileFormatCode::None;
        pixelry.GetSaveFormat(i, description, extension, code);
        formats.push_back({code, pixelry.GetImageFormatColorClass(code), ToUtf8(extension), ToUtf8(description)});
    }
    return formats;
}

FileFormatCode ChooseSaveFormat(IPixelry& pixelry, const std::filesystem::path& name, ImageColorClass colorClass)
{
    const std::string extension = GetUsualExtension(pixelry, name);
    std::vector<CSaveFormat> formats = GetSaveFormats(pixelry);
    std::erase_if(formats, [&](const CSaveFormat& format) { return format.Extension != extension; });
    if (formats.empty())
        return FileFormatCode::None;

    // Of the black-and-white TIFF formats, Group 4 is by far the smallest; otherwise the first one will do.
    const auto distance = [&](const CSaveFormat& format) {
        // Pairs compare by colour distance first. Among equals, false sorts before true, so Group
        // 4 wins a tie; without it, the earliest of the equals is taken.
        return std::pair(std::abs(ToNumber(format.ColorClass) - ToNumber(colorClass)),
                         format.Code != FileFormatCode::TiffBilevelCcittT6);
    };
    return std::ranges::min(formats, {}, distance).Code;
}
