/*
 * Decides how a file's pages become a prepared file under a mode: by an export of one page, by an
 * export of a pair, or by a plain copy when the file already has what the mode asks for. The
 * public functions take opened pages and write to a target path. CopyOrConvertPage asks
 * NeedsConversion, which compares the pages and their parameters tag with the mode's settings, and
 * falls back on ConvertPreparedPages.
 */
#include "PageConversion.h"

#include "DebugOptions.h"
#include "FileFormats.h"
#include "FileSystem.h"
#include "PixelryErrors.h"
#include "PrepareImageMode.h"

namespace {

using enum PrepareImageFlags;

CExportSettings GetPageSettings(IPrepareImageMode& mode, const CImageFile& page, FileFormatCode sourceFormat)
{
    // The page's own resolution is recorded as the source's even when the mode imposes another one
    // for the export.
    CExportSettings settings = GetExportSettings(mode, page.Layout().Resolution);
    settings.Source = {.Resolution = page.Layout().Resolution, .Format = sourceFormat};
    return settings;
}

void ConvertPagePair(const CImageFile& bilevelPage, const CImageFile& colorPage, const CUnicodeString& target,
                     IPrepareImageMode& mode)
{
    Assert(&bilevelPage != &colorPage);
    // The bilevel page alone supplies the resolution, and no source format is given for a pair.
    ExportPagePair(bilevelPage, colorPage, target, GetPageSettings(mode, bilevelPage, FileFormatCode::None));
}

// A preview fills its box in one direction at least, unless it is as large as the page that it was made from.
bool FitsPreviewSize(const CImageFile* preview, CSize box, const CImageFile& page)
{
    if (preview == nullptr)
        return false;
    const CSize size = preview->Layout().Size();
    if (size == page.Layout().Size() && size.cx <= box.cx && size.cy <= box.cy)
        return true;
    // For a box of 200 by 300, a preview of 200 by 280 fits and one of 150 by 250 does not, unless
    // the page itself is 150 by 250.
    return (size.cx == box.cx && size.cy <= box.cy) || (size.cy == box.cy && size.cx <= box.cx);
}

bool HasWantedPages(const CImageFilePages& pages, const CExportSettings& settings)
{
    // Without ImposeResolution the settings repeat the first page's resolution, so this comparison
    // can fail only under a mode that imposes one.
    return pages.First->Layout().Resolution == settings.Resolution
           && !(HasAll(settings.Flags, BilevelOnly) && pages.Second != nullptr)
           && (!HasAll(settings.Flags, AddPreview)
               || FitsPreviewSize(pages.Reduced.get(), settings.PreviewSize, pages.SecondOrFirst()));
}

// A turn, a mirror, an inversion, a filter or the deskewing of a skewed page, whether or not a pixel changes by it.
bool AsksToChangePixels(const CExportSettings& settings, const CKestImageParameters& parameters)
{
    return settings.Rotation != ImageRotation::None || (HasAll(settings.Flags, Deskew) && parameters.Tangent != 0)
           || HasAny(settings.Flags, Invert | Mirror | FilterDust | ExtraFilter);
}

bool NeedsConversion(IPrepareImageMode& mode, const CImageFilePages& pages)
{
    const CExportSettings settings = GetExportSettings(mode, pages.First->Layout().Resolution);
    CKestImageParameters parameters;
    // The order matters: ReadParametersTag fills the parameters that the later tests read, and a
    // failed read ends the chain before they are used.
    return !HasWantedPages(pages, settings) || !ReadParametersTag(*pages.First, parameters)
           || !HasAll(parameters.Flags, GetParametersFlags(settings.Flags)) || AsksToChangePixels(settings, parameters)
           || DebugOptions::AlwaysRecalculateParameters.Get();
}

} // namespace

void CheckResolution(const CImageFile& page)
{
    if (!IsResolutionValid(page.Layout().Resolution))
        GenCheckExt(ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION, page.GetFileName());
}

void CheckResolutions(const CImageFilePages& pages)
{
    // The second and the reduced page are optional, so null entries are passed over.
    for (const CImageFile* page : {pages.First.get(), pages.Second.get(), pages.Reduced.get()}) {
        if (page != nullptr)
            CheckResolution(*page);
    }
}

void ConvertPage(const CImageFile& page, const CUnicodeString& target, IPrepareImageMode& mode)
{
    CheckResolution(page);
    ExportPage(page, target, GetPageSettings(mode, page, GetImageFileFormatCode(page)));
}

void ConvertPreparedPages(const CImageFilePages& pages, const CUnicodeString& target, IPrepareImageMode& mode)
{
    if (pages.Second != nullptr)
        ConvertPagePair(*pages.First, *pages.Second, target, mode);
    else
        ConvertPage(*pages.First, target, mode);
}

void CopyOrConvertPage(const CImageFilePages& pages, const CUnicodeString& target, IPrepareImageMode& mode)
{
    if (NeedsConversion(mode, pages))
        return ConvertPreparedPages(pages, target, mode);
    UnicodeFileSystem::Copy(pages.First->GetFileName(), target);
    UnicodeFileSystem::SetAttributes(target, FileAttributes::Archive);
}
