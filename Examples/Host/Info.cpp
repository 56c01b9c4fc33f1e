/*
 * Prints what the library can tell about an image file. The list of pages comes first and works
 * for ordinary images too. The file is then opened as a prepared document, and only if it is one
 * do its further images, its skew and its source follow. A file that is not prepared therefore
 * ends after its pages, without an error.
 */
#include "Commands.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <numbers>

using namespace KestObjects;

namespace {

constexpr double DegreesPerRadian = 180 / std::numbers::pi;

std::string DescribeResolution(int x, int y)
{
    return std::to_string(x) + 'x' + std::to_string(y) + " dpi";
}

std::string DescribeSize(int width, int height)
{
    return std::to_string(width) + 'x' + std::to_string(height) + " pixels";
}

std::string DescribeColorClass(ImageColorClass colorClass)
{
    if (colorClass == ImageColorClass::Bilevel)
        return "black and white";
    return colorClass == ImageColorClass::Gray ? "grey" : "colour";
}

void PrintPages(IPixelry& pixelry, const CUnicodeString& file)
{
    CArray<PageInfoRecord> pages;
    pixelry.GetImageFilePagesInfo(file, pages);

    int number = 0;
    for (const PageInfoRecord& page : pages) {
        // A page without a format code is described by its colours instead.
        const std::string format = page.Format != FileFormatCode::None
                                       ? ToUtf8(pixelry.GetImageFormatDescription(page.Format))
                                       : DescribeColorClass(page.ColorClass);
        std::cout << "page " << ++number << ": " << DescribeSize(page.Width, page.Height) << ", "
                  << DescribeResolution(page.XResolution, page.YResolution) << ", " << format << '\n';
    }
}

// Null for a file that is not a prepared one.
KestComPtr<IImageDocument> OpenPreparedFile(IPixelry& pixelry, const CUnicodeString& file)
{
    KestComPtr<IImageDocument> document;
    try {
        pixelry.OpenImageDocument(file, document.Out());
    } catch (const CKestException& error) {
        // These two errors are taken to mean that the file is not a prepared one. Any other is a
        // real failure and goes on to the caller.
        if (error.Is(ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM) || error.Is(ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION))
            return nullptr;
        throw;
    }
    // A file can open as a document and still lack the black-and-white copy, and then it does not
    // count as prepared either.
    return document->HasBinarizedCopy() ? document : nullptr;
}

void PrintImage(const std::string& role, IImage& image)
{
    std::cout << role << ": " << DescribeSize(image.GetWidth(), image.GetHeight()) << ", "
              << DescribeResolution(image.GetXResolution(), image.GetYResolution()) << '\n';
}

void PrintFurtherImages(IImageDocument& document)
{
    IImage& page = *document.GetImage(ImageType::Color);
    // A bilevel page gets no line here, as only a grey or colour one is a further image.
    if (page.GetColorClass() != ImageColorClass::Bilevel)
        PrintImage(DescribeColorClass(page.GetColorClass()) + " page", page);
    if (IImage* const preview = document.GetImage(ImageType::Preview))
        PrintImage("preview", *preview);
}

// A deskewed page records no skew, as a straight one does, and the reliability of the measurement that was corrected.
void PrintSkew(IImageDocument& document)
{
    // The slope is a tangent, and its sign is the direction. 0.0262 gives atan(0.0262) * 57.3,
    // which prints as 1.50 degrees clockwise. Zero is handled apart, because it does not tell a
    // straight page from a corrected or an unmeasured one.
    const double slope = document.GetSkewSlope().ToDouble();
    std::cout << "skew: ";
    if (slope == 0)
        std::cout << "none (straight, corrected or not measured)";
    else
        std::cout << std::fixed << std::setprecision(2) << std::atan(std::abs(slope)) * DegreesPerRadian
                  << (slope > 0 ? " degrees clockwise" : " degrees anticlockwise");
    std::cout << (document.IsSkewReliable() ? "\n" : ", unreliable\n");
}

void PrintSource(IPixelry& pixelry, ISourceImageInfo& source)
{
    std::cout << "source: " << DescribeResolution(source.GetXResolution(), source.GetYResolution()) << ", "
              << ToUtf8(pixelry.GetImageFormatDescription(source.GetFileFormatCode())) << '\n';
}

} // namespace

void Info(IPixelry& pixelry, CArguments& arguments)
{
    // The command has no options, but the call is needed all the same: it reads through the words
    // and gathers the file that Files gives below.
    if (arguments.NextOption())
        arguments.RefuseOption();
    const CUnicodeString file = ToUnicode(arguments.Files({"FILE"})[0]);

    PrintPages(pixelry, file);
    if (const KestComPtr<IImageDocument> document = OpenPreparedFile(pixelry, file)) {
        PrintFurtherImages(*document);
        PrintSkew(*document);
        if (document->HasSourceImageInfo())
            PrintSource(pixelry, *document->GetSourceImageInfo());
    }
}
