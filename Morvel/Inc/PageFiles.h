#pragma once

#include "ImageFile.h"

// The pages that a prepared file is made of, or their counterparts in any other file.
struct CImageFilePages {
    std::unique_ptr<CImageFile> First;
    std::unique_ptr<CImageFile> Second;  // the next main page; null when there is none
    std::unique_ptr<CImageFile> Reduced; // an auxiliary page right behind the last of these two, or null

    const CImageFile& SecondOrFirst() const { return Second != nullptr ? *Second : *First; }
};

// All in their native colour types.
CImageFilePages OpenImageFilePages(const CUnicodeString& fileName);

// Passes over auxiliary pages. Null at the end of the file.
std::unique_ptr<CImageFile> OpenNextMainPage(const CImageFile& page, ImageColorType colorType = ImageColorType::Native,
                                             bool invert = false);

// Copy a page, with its compression, into a new TIFF file or to the end of one that nobody has open. A TIFF page coded
// as we code pages keeps the bytes of its strips, so that a JPEG page loses nothing more.
void WriteImageFileAsTiff(const CImageFile& page, const CUnicodeString& fileName);
void AppendImageFileToTiff(const CImageFile& page, const CUnicodeString& fileName);

// With another resolution.
void WriteImageFileAsTiff(const CImageFile& page, const CUnicodeString& fileName, const CResolution& resolution);
