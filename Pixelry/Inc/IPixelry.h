#pragma once

#include "IImageDocument.h"
#include "IMultipageImageWriter.h"

// The top object. Objects that it hands out come with one reference, the caller's; strings and arrays are built on the
// heap that is current in the caller. No pointer may be null.
//
// A prepared file is a TIFF file with a black-and-white copy of the page and what was measured on it, then the grey or
// colour page as JPEG if there is one, and a preview if the mode asks for it. The JPEG page is coded once, after any
// deskewing, so it loses no more than one generation against its source.
//
// What the library writes has no name until it is whole. Its temporary files have none, so no one else sees them and a
// process that ends in any way leaves none; each holds a descriptor while it lives. A file that takes the place of a
// path that the host gives (a save, an export, a prepare, an import) gets it in one atomic step, and its folder is
// synced after that. The files of ConvertPagesToFolder are all on the disk before the first gets its name; then they
// get their names one right after the other, and their folder is synced once. A process that is killed between two of
// those links leaves the first pages under their random names, as one that is killed before its host has renamed them
// leaves all of them. Where a file system cannot make files without a name, and on any file system for the moment
// between the two calls that put a file in the place of an existing one, a killed process may leave a hidden file (a
// dot, a name ending in ".tmp", and "~"); the next process that writes into that folder removes it.
class IPixelry : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D4);

    // The code must be one of FileFormatCode; only a description exists for None.
    virtual KestObjects::CUnicodeString GetImageFormatDescription(FileFormatCode format) = 0;
    virtual ImageColorClass GetImageFormatColorClass(FileFormatCode format) = 0;
    virtual bool IsMultipageImageFormat(FileFormatCode format) = 0;

    // Which numbers the private tags of prepared files have: 1 once the library has been initialized.
    virtual int GetPrivateTagsMode() = 0;

    // The formats that are read. Extensions have no dot, and are appended to the array.
    virtual int GetOpenFormatsCount() = 0;
    virtual void GetOpenFormat(int index, KestObjects::CUnicodeString& description,
                               KestObjects::CArray<KestObjects::CUnicodeString>& extensions) = 0;

    // The formats that IImage::SaveToFile writes.
    virtual int GetSaveFormatsCount() = 0;
    virtual void GetSaveFormat(int index, KestObjects::CUnicodeString& description,
                               KestObjects::CUnicodeString& extension, FileFormatCode& format) = 0;

    // Opens a prepared file, or the first page of another file if that is black and white with square pixels; anything
    // else raises ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM.
    virtual void OpenImageDocument(const KestObjects::CUnicodeString& path, IImageDocument** document) = 0;

    // Opens a prepared file as it is. Of any other file it prepares the first page, and REPLACES THE FILE with the
    // result in one atomic step. A file that is read-only, in use or holds further pages is left alone: the document
    // then stands over a temporary file and counts as modified. After a failure the file is the old one or the whole
    // new one.
    virtual void ImportImageDocument(const KestObjects::CUnicodeString& path, IPrepareImageMode* mode,
                                     IImageDocument** document) = 0;

    // Light documents, over an image that must be black and white. Nothing is copied: the bitmap (an HBITMAP, or the
    // HGLOBAL of a packed bitmap), the buffer or the callback stays the host's and must outlive the document. Data that
    // does not match its description raises ERR_IMG_INVALID_MEMORY_IMAGE when it is read.
    virtual void CreateLightDocumentFromBitmap(HANDLE bitmap, int resolution, IImageDocument** document) = 0;
    virtual void CreateLightDocumentFromMemory(const MemoryImageDescription* description, const void* buffer,
                                               IImageDocument** document) = 0;
    virtual void CreateLightDocumentFromCallback(const MemoryImageDescription* description,
                                                 IMemoryImageCallback* callback, IImageDocument** document) = 0;

    // Replaces the contents of the array with a record for each page. Previews do not count, and a prepared file is one
    // page: its black-and-white copy.
    virtual void GetImageFilePagesInfo(const KestObjects::CUnicodeString& path,
                                       KestObjects::CArray<PageInfoRecord>& pages) = 0;

    // Prepares every page into a new file in the folder, which must exist, and appends their paths to the array. The
    // files are the caller's. A prepared file that satisfies the mode is copied. After a failure no file is left.
    virtual void ConvertPagesToFolder(const KestObjects::CUnicodeString& path,
                                      const KestObjects::CUnicodeString& folder, IPrepareImageMode* mode,
                                      KestObjects::CArray<KestObjects::CUnicodeString>& names) = 0;

    // Prepare an image of the host's, of any colour class, into the target file. Its resolution must be 1 dpi or more,
    // unless the mode imposes one. A bitmap may have 1, 4, 8, 16, 24 or 32 bits a pixel. The indexes of an HBITMAP are
    // taken as darkness, whatever its colour table; a packed bitmap of 32 bits must have bit fields.
    virtual void PrepareBitmapToFile(HANDLE bitmap, const KestObjects::CUnicodeString& target, int xResolution,
                                     int yResolution, IPrepareImageMode* mode) = 0;
    virtual void PrepareMemoryImageToFile(const MemoryImageDescription* description,
                                          const KestObjects::CUnicodeString& target, IPrepareImageMode* mode,
                                          const void* buffer) = 0;
    virtual void PrepareCallbackImageToFile(const MemoryImageDescription* description,
                                            const KestObjects::CUnicodeString& target, IPrepareImageMode* mode,
                                            IMemoryImageCallback* callback) = 0;

    // The format must be a multi-page one. Unless it is a save format too, adding a page is an assertion.
    virtual void CreateMultipageImageWriter(const KestObjects::CUnicodeString& path, FileFormatCode format,
                                            IMultipageImageWriter** writer) = 0;

    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;

protected:
    virtual ~IPixelry() = default;
};

inline constexpr GUID CLSID_Pixelry = IPixelry::IID;
