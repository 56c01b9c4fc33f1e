// The top object's operations that make documents.

#include "TopObject.h"

#include "Component.h"
#include "ImageDocument.h"
#include "ImageDocumentLight.h"
#include "ImageHeapSwitcher.h"
#include "PageConversion.h"
#include "PixelryErrors.h"

namespace {

// A page that is not prepared can serve as it is when it is what a preparation would make of it.
void CheckUnpreparedPage(const CImageFile& page)
{
    // This comes first, so a page without a valid resolution is reported as such and not as an
    // unsupported one.
    CheckResolution(page);
    const CPageLayout& layout = page.Layout();
    if (layout.ColorType != ImageColorType::RLE || !layout.Resolution.HasSquarePixels())
        GenCheckExt(ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM, page.GetFileName());
}

// Closes the pages.
CTempFile ConvertFirstPage(CImageFilePages pages, IPrepareImageMode& mode)
{
    // The pages are taken by value, so their files are closed by the time the caller tries to
    // replace the source. An open source could block its own replacement.
    CTempFile file;
    file.Create(ImageTempFilePrefix);
    // The caller has already turned the file away under Required. The looser test still finds
    // files whose two main pages belong together, and these are converted as a pair.
    if (IsPreparedImageFile(pages, ParametersRecord::Optional))
        ConvertPreparedPages(pages, file.Name(), mode);
    else
        ConvertPage(*pages.First, file.Name(), mode);
    return file;
}

// False for a source that must stay as it is.
bool ReplaceSource(const CUnicodeString& path, CTempFile& preparedFile)
{
    if (!MayReplaceFile(path))
        return false;
    try {
        preparedFile.MakePermanent(path);
    } catch (const CFileException& failure) {
        // A source that another process holds open is no failure of the import: the prepared file
        // stays temporary and the document uses it from there. Other causes go on to the host.
        if (failure.GetCause() != CFileException::Cause::SharingViolation)
            throw;
    }
    // The holder is empty once its file has moved to the path. After a sharing violation it still
    // has the file, and the answer is false.
    return preparedFile.IsEmpty();
}

} // namespace

void CPixelry::OpenImageDocument(const CUnicodeString& path, IImageDocument** document)
{
    const CImageHeapSwitcher scope;
    Assert(document != nullptr);
    const CImageFilePages pages = OpenImageFilePages(path);
    // Opening does not convert, so a file that is not prepared must pass as it stands or raise an
    // error.
    if (!IsPreparedImageFile(pages, ParametersRecord::Required))
        CheckUnpreparedPage(*pages.First);

    auto opened = CreateImageDocument();
    // Until Detach the local pointer owns the document, so a failure here releases it and leaves
    // the host's pointer unwritten.
    opened->AttachFile(path);
    *document = opened.Detach();
}

void CPixelry::ImportImageDocument(const CUnicodeString& path, IPrepareImageMode* mode, IImageDocument** document)
{
    const CImageHeapSwitcher scope;
    Assert(mode != nullptr && document != nullptr);
    CImageFilePages pages = OpenImageFilePages(path);
    // All pages are checked before anything is converted or replaced, so a bad resolution leaves
    // the source untouched.
    CheckResolutions(pages);

    auto imported = CreateImageDocument();
    if (IsPreparedImageFile(pages, ParametersRecord::Required)) {
        imported->AttachFile(path);
    } else {
        // The pages are moved away here and must not be used below.
        CTempFile preparedFile = ConvertFirstPage(std::move(pages), *mode);
        if (ReplaceSource(path, preparedFile))
            imported->AttachFile(path);
        else
            imported->AttachImportedFile(path, std::move(preparedFile));
    }
    // Each of the three ways above must end with a document that has its black-and-white copy.
    Assert(imported->HasBinarizedCopy());
    *document = imported.Detach();
}

void CPixelry::CreateLightDocumentFromBitmap(HANDLE bitmap, int resolution, IImageDocument** document)
{
    const CImageHeapSwitcher scope;
    Assert(bitmap != nullptr && resolution >= 1 && document != nullptr);
    auto light = CreateImageDocumentLight();
    // The one number serves for both directions, so the pixels are taken as square.
    light->AttachBitmap(bitmap, {resolution, resolution});
    *document = light.Detach();
}

void CPixelry::CreateLightDocumentFromMemory(const MemoryImageDescription* description, const void* buffer,
                                             IImageDocument** document)
{
    const CImageHeapSwitcher scope;
    Assert(description != nullptr && buffer != nullptr && document != nullptr);
    auto light = CreateImageDocumentLight();
    light->AttachMemoryImage(*description, buffer);
    *document = light.Detach();
}

void CPixelry::CreateLightDocumentFromCallback(const MemoryImageDescription* description,
                                               IMemoryImageCallback* callback, IImageDocument** document)
{
    const CImageHeapSwitcher scope;
    Assert(description != nullptr && callback != nullptr && document != nullptr);
    auto light = CreateImageDocumentLight();
    light->AttachCallbackImage(*description, callback);
    *document = light.Detach();
}
