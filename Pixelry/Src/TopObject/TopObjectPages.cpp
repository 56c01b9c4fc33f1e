// The top object's operations that list, prepare and write pages.

#include "TopObject.h"

#include "BitmapTools.h"
#include "Component.h"
#include "FileFormats.h"
#include "FileSystem.h"
#include "ImageHeapSwitcher.h"
#include "MemoryImagePumps.h"
#include "MultipageImageWriter.h"
#include "PageConversion.h"
#include "PrepareImageMode.h"
#include "ReadBmp.h"
#include "TempFile.h"

namespace {

// Goes on from the second page, and closes each one when it has opened the next.
template<class Action>
void ForEachMainPage(CImageFilePages pages, Action action)
{
    // The first page stays open for the whole walk, as it belongs to the parameter. With no second
    // page the walk ends here, even if the file has more, and GetImageFilePagesInfo relies on
    // that.
    action(*pages.First);
    for (auto page = std::move(pages.Second); page != nullptr; page = OpenNextMainPage(*page))
        action(*page);
}

PageInfoRecord DescribePage(const CImageFile& page)
{
    const CPageLayout& layout = page.Layout();
    // A fractional resolution is rounded up, so 299.7 is reported as 300.
    return {layout.Width,
            layout.Height,
            layout.Resolution.X.Ceil(),
            layout.Resolution.Y.Ceil(),
            GetImageFileColorClass(page),
            GetImageFileFormatCode(page)};
}

// The files become the host's only when it has all their names. Until then they are still ours to delete. They are
// linked together, so that a process killed meanwhile leaves them for the shortest time under names that no one knows.
void HandFilesToHost(std::span<CTempFile> files, CArray<CUnicodeString>& names)
{
    // The copies are made on the host's heap because their strings are later moved into the host's
    // array.
    const CClientHeapSwitcher clientHeap;
    CArray<CUnicodeString> copies;
    for (const CTempFile& file : files)
        copies.Add(file.Name());
    // The room is made before the files are linked, so that adding the names afterwards needs no
    // new memory for the array. The sum is taken in 64 bits, as two int sizes could overflow.
    names.Reserve(int64_t{names.Size()} + copies.Size());
    UnicodeTempFile::Link(copies);

    for (CUnicodeString& name : copies)
        names.Add(std::move(name));
    // Each holder gives up its file only now. A failure further up leaves the files with their
    // holders, which delete them.
    for (CTempFile& file : files)
        UnicodeTempFile::Keep(file.Detach());
}

// The host need not know the resolution when the mode imposes one.
CExportSettings GetHostImageSettings(IPrepareImageMode& mode, int xResolution, int yResolution)
{
    // Negative values count as zero, that is, as not given.
    const CResolution given(std::max(xResolution, 0), std::max(yResolution, 0));
    CExportSettings settings = GetExportSettings(mode, given);
    // The check is on the resolution that results, so a host that gives 0 by 0 passes with a mode
    // that imposes 300 by 300, and fails with one that imposes nothing.
    Assert(IsResolutionValid(settings.Resolution));
    // The source record keeps what the host gave, even when the mode overrides it.
    settings.Source = {.Resolution = given};
    return settings;
}

// The pump type decides how the pixels are fetched, from a buffer or through a callback; the
// settings and the layout are worked out the same way for both.
template<class ReadPump, class Source>
void PrepareHostImage(const MemoryImageDescription& description, Source&& source, const CUnicodeString& target,
                      IPrepareImageMode& mode)
{
    const CExportSettings settings = GetHostImageSettings(mode, description.XResolution, description.YResolution);
    const CPageLayout layout = GetMemoryImageLayout(description);
    ExportPumpToFile(std::make_unique<ReadPump>(source, layout, description.Stride), layout.ColorType, layout.Size(),
                     target, settings);
}

} // namespace

void CPixelry::GetImageFilePagesInfo(const CUnicodeString& path, CArray<PageInfoRecord>& pages)
{
    const CImageHeapSwitcher scope;
    // The array is emptied first, so the host finds no old records in it if the file cannot be
    // opened.
    pages.DeleteAll();
    CImageFilePages opened;
    opened.First = CImageFile::Open(path);
    opened.Second = OpenNextMainPage(*opened.First);
    // The two main pages of a prepared file are forms of one page and are listed once. Dropping
    // the second also stops the walk below after the first.
    if (opened.Second != nullptr && IsPreparedImageFile(opened, ParametersRecord::Optional))
        opened.Second.reset();

    CArray<PageInfoRecord> records;
    // The records are gathered in an array of our own and handed over together, so a failure on a
    // later page gives the host no partial list.
    ForEachMainPage(std::move(opened), [&](const CImageFile& page) { records.Add(DescribePage(page)); });
    HandToHost(records, pages);
}

void CPixelry::ConvertPagesToFolder(const CUnicodeString& path, const CUnicodeString& folder, IPrepareImageMode* mode,
                                    CArray<CUnicodeString>& names)
{
    const CImageHeapSwitcher scope;
    Assert(mode != nullptr);
    CImageFilePages pages = OpenImageFilePages(path);
    CheckResolutions(pages);

    CArray<CTempFile> targets;
    // Each call makes a new temporary file in the folder and returns the name held in the array.
    // The reference is used at once, since a later Add may move the elements.
    const auto addTarget = [&]() -> const CUnicodeString& {
        return targets.Add(CTempFile(UnicodeTempFile::NewInDir(folder, ImageTempFilePrefix))).Name();
    };
    // A prepared file gives one target, however many main pages it has; any other file gives one
    // for each page. If a page fails, the array deletes the targets made so far.
    if (IsPreparedImageFile(pages, ParametersRecord::Optional))
        CopyOrConvertPage(pages, addTarget(), *mode);
    else
        ForEachMainPage(std::move(pages), [&](const CImageFile& page) { ConvertPage(page, addTarget(), *mode); });
    HandFilesToHost(targets, names);
}

void CPixelry::PrepareBitmapToFile(HANDLE bitmap, const CUnicodeString& target, int xResolution, int yResolution,
                                   IPrepareImageMode* mode)
{
    const CImageHeapSwitcher scope;
    Assert(bitmap != nullptr && mode != nullptr);
    const int bitsPerPixel = GetBitmapInfoHeader(bitmap).biBitCount;
    Assert(IsDibDepth(bitsPerPixel));

    const CExportSettings settings = GetHostImageSettings(*mode, xResolution, yResolution);
    // One bit per pixel goes through as black-and-white data, and every other accepted depth as
    // YCC.
    const ImageColorType type = bitsPerPixel == 1 ? ImageColorType::RLE : ImageColorType::YCC;
    // The reader gets the resolution from the settings, which may be the mode's and not the
    // host's.
    auto reader = std::make_unique<CReadBmp>(type, bitmap, settings.Resolution);
    ExportPumpToFile(std::move(reader), type, GetDibSize(bitmap), target, settings);
}

void CPixelry::PrepareMemoryImageToFile(const MemoryImageDescription* description, const CUnicodeString& target,
                                        IPrepareImageMode* mode, const void* buffer)
{
    const CImageHeapSwitcher scope;
    Assert(description != nullptr && mode != nullptr && buffer != nullptr);
    PrepareHostImage<CReadMemoryImageBufferPump>(*description, buffer, target, *mode);
}

void CPixelry::PrepareCallbackImageToFile(const MemoryImageDescription* description, const CUnicodeString& target,
                                          IPrepareImageMode* mode, IMemoryImageCallback* callback)
{
    const CImageHeapSwitcher scope;
    Assert(description != nullptr && mode != nullptr && callback != nullptr);
    // The callback is passed as a reference, while the buffer above goes as a pointer, to suit the
    // two pumps.
    PrepareHostImage<CReadMemoryImageCallbackPump>(*description, *callback, target, *mode);
}

void CPixelry::CreateMultipageImageWriter(const CUnicodeString& path, FileFormatCode format,
                                          IMultipageImageWriter** writer)
{
    const CImageHeapSwitcher scope;
    // The writer is created in full before the host's pointer is written, so a failure leaves that
    // pointer alone.
    Assert(writer != nullptr);
    *writer = CMultipageImageWriter::Create(path, format).Detach();
}
