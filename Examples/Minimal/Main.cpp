/*
 * Converts a scan into page files in the working folder, exports the deskewed image of the first
 * one, and then deletes those files. Main brackets this work with Initialize and Deinitialize.
 */
#include "Pixelry.h"

#include <filesystem>
#include <iostream>

using namespace KestObjects;

// Saves the first page of a scan as a straight black-and-white PNG.
void Straighten(const char* scan, const char* result)
{
    const auto pixelry = KestCOM::CreateObject<IPixelry>(CLSID_Pixelry);
    const auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
    mode->SetAllAttributes(PrepareImageFlags::MeasureSkew);

    CArray<CUnicodeString> pages;
    pixelry->ConvertPagesToFolder(ToUnicode(scan), u".", mode.Get(), pages);

    KestComPtr<IImageDocument> document;
    pixelry->OpenImageDocument(pages[0], document.Out());
    std::cout << "The slope was " << document->GetSkewSlope().ToDouble() << '\n';
    IImage* const image = document->GetImage(ImageType::DeskewedBilevel);
    image->SaveToFile(ToUnicode(result), FileFormatCode::PngBilevel, nullptr, 0);

    // Lets go of the document before the page files are removed, as it was opened from one of
    // them.
    document = nullptr;
    for (const CUnicodeString& page : pages)
        std::filesystem::remove(ToUtf8(page));
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: straighten SCAN RESULT.png\n";
        return 2;
    }
    try {
        Initialize();
        // The work has a function of its own, so that its local object pointers are gone before
        // Deinitialize runs.
        Straighten(argv[1], argv[2]);
        Deinitialize();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
