/*
 * Saves one image of a prepared document to a file, with a zoom and a save format. The options are
 * gathered before the file names are asked for, but the format is settled only once the image is
 * open, because its colour class guides the choice and can rule a format out.
 */
#include "Commands.h"

#include "SaveFormats.h"

using namespace KestObjects;

namespace {

struct CRenderOptions {
    ImageType Image = ImageType::Bilevel;
    FileFormatCode Format = FileFormatCode::None;
    rational Zoom = 1;
};

FileFormatCode ReadFormat(IPixelry& pixelry, CArguments& arguments)
{
    // The codes are compared as text, so "07" does not match a format whose code is 7. RefuseValue
    // must not return, since no result follows it.
    const std::string code = arguments.Word();
    for (const CSaveFormat& format : GetSaveFormats(pixelry)) {
        if (code == std::to_string(ToNumber(format.Code)))
            return format.Code;
    }
    arguments.RefuseValue("the code of a save format");
}

CRenderOptions ReadOptions(IPixelry& pixelry, CArguments& arguments)
{
    CRenderOptions options;
    while (const auto option = arguments.NextOption()) {
        if (option == "--image") {
            options.Image = static_cast<ImageType>(arguments.Number(0, ImageTypeCount - 1));
        } else if (option == "--format") {
            options.Format = ReadFormat(pixelry, arguments);
        } else if (option == "--zoom") {
            // "3/2" becomes the ratio 3 to 2, so a zoom such as 1/3 stays exact.
            const auto [numerator, denominator] = arguments.Pair('/', MaxImageSize);
            options.Zoom = rational(numerator, denominator);
        } else {
            arguments.RefuseOption();
        }
    }
    return options;
}

// A format that was given wins over the file's extension, but it has to pass the same colour
// check. A black-and-white image passes with either kind of format.
FileFormatCode SettleFormat(IPixelry& pixelry, FileFormatCode given, const std::string& output, IImage& image)
{
    const FileFormatCode format =
        given != FileFormatCode::None ? given : ChooseSaveFormat(pixelry, output, image.GetColorClass());
    if (format == FileFormatCode::None)
        throw CUsageError(output + ": No save format has this extension.");
    if (pixelry.GetImageFormatColorClass(format) == ImageColorClass::Bilevel
        && image.GetColorClass() != ImageColorClass::Bilevel)
        throw CUsageError(output + ": A grey or colour image cannot be saved in a black-and-white format.");
    return format;
}

} // namespace

void Render(IPixelry& pixelry, CArguments& arguments)
{
    const CRenderOptions options = ReadOptions(pixelry, arguments);
    const auto& files = arguments.Files({"FILE", "OUTPUT"});
    const std::string& file = files[0];
    const std::string& output = files[1];

    KestComPtr<IImageDocument> document;
    pixelry.OpenImageDocument(ToUnicode(file), document.Out());
    // The plain pointer holds no reference here, so the document stays in scope until the image is
    // saved.
    IImage* const image = document->GetImage(options.Image);
    if (image == nullptr)
        throw CUsageError(file + ": The file has no preview. Prepare it with --preview.");

    const auto modification = KestCOM::CreateObject<IImageModification>(CLSID_ImageModification);
    modification->SetZoom(options.Zoom);
    const FileFormatCode format = SettleFormat(pixelry, options.Format, output, *image);
    image->SaveToFile(ToUnicode(output), format, modification.Get(), 0);
}
