#pragma once

// Makes prepared files: the black-and-white page with the private tags, then the grey or colour page if there is one,
// then the preview if it is asked for.
//
// The target appears complete in one step. After a failure it is as it was, and no temporary file is left.

#include "PrivateTags.h"

#include <optional>

struct CExportSettings {
    PrepareImageFlags Flags = PrepareImageFlags::None;
    ImageRotation Rotation = ImageRotation::None;

    // That of the source, whose x and y a quarter turn exchanges; with ImposeResolution, that of the turned page.
    CResolution Resolution;

    int ResolutionLimit = 0; // with LimitResolution, in dots per inch
    CSize PreviewSize;       // with AddPreview
    std::optional<SourceImageInfoRecord> Source;
};

// The page is first set upright by its orientation tag.
void ExportPage(const CImageFile& page, const CUnicodeString& fileName, const CExportSettings& settings);

// The two pages of a prepared file, without binarizing again. The resolution is that of the black-and-white page.
void ExportPagePair(const CImageFile& bilevelPage, const CImageFile& colorPage, const CUnicodeString& fileName,
                    const CExportSettings& settings);

// The lines that a pump delivers. Their height may be UnknownHeight.
void ExportPumpToFile(std::unique_ptr<CPump> source, ImageColorType colorType, CSize size,
                      const CUnicodeString& fileName, const CExportSettings& settings);
