/*
 * Declares the entry points through which a host opens and imports documents, asks about formats,
 * and prepares or writes page files. Calls do not depend on one another, since nothing is kept
 * between them. Objects go out through a double pointer that is written last, with a reference
 * that the caller then owns, so a call that throws leaves the pointer as it was. Broken
 * preconditions, such as a null mode, are caught by assertions.
 */
#pragma once

#include "IPixelry.h"
#include "KestComObject.h"

// The top object. It has no state; its operations are in three files, by topic.
class CPixelry : public IPixelry, public KestATL::CKestComObjectRoot, public KestATL::CKestComClass<CLSID_Pixelry> {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IPixelry>;

    // TopObjectFormats.cpp
    CUnicodeString GetImageFormatDescription(FileFormatCode format) override;
    ImageColorClass GetImageFormatColorClass(FileFormatCode format) override;
    bool IsMultipageImageFormat(FileFormatCode format) override;
    int GetPrivateTagsMode() override;
    int GetOpenFormatsCount() override;
    // The index runs from 0 to GetOpenFormatsCount() - 1.
    void GetOpenFormat(int index, CUnicodeString& description, CArray<CUnicodeString>& extensions) override;
    int GetSaveFormatsCount() override;
    // The index counts only the formats that can be saved, so it differs from the format's code,
    // which comes back in the last argument.
    void GetSaveFormat(int index, CUnicodeString& description, CUnicodeString& extension,
                       FileFormatCode& format) override;

    // TopObjectDocuments.cpp
    void OpenImageDocument(const CUnicodeString& path, IImageDocument** document) override;
    // The source file itself may be replaced by its prepared form.
    void ImportImageDocument(const CUnicodeString& path, IPrepareImageMode* mode, IImageDocument** document) override;
    void CreateLightDocumentFromBitmap(HANDLE bitmap, int resolution, IImageDocument** document) override;
    void CreateLightDocumentFromMemory(const MemoryImageDescription* description, const void* buffer,
                                       IImageDocument** document) override;
    void CreateLightDocumentFromCallback(const MemoryImageDescription* description, IMemoryImageCallback* callback,
                                         IImageDocument** document) override;

    // TopObjectPages.cpp
    void GetImageFilePagesInfo(const CUnicodeString& path, CArray<PageInfoRecord>& pages) override;
    // The names of the new files are added after those already in the array.
    void ConvertPagesToFolder(const CUnicodeString& path, const CUnicodeString& folder, IPrepareImageMode* mode,
                              CArray<CUnicodeString>& names) override;
    // The resolutions may be zero when the mode imposes its own.
    void PrepareBitmapToFile(HANDLE bitmap, const CUnicodeString& target, int xResolution, int yResolution,
                             IPrepareImageMode* mode) override;
    void PrepareMemoryImageToFile(const MemoryImageDescription* description, const CUnicodeString& target,
                                  IPrepareImageMode* mode, const void* buffer) override;
    void PrepareCallbackImageToFile(const MemoryImageDescription* description, const CUnicodeString& target,
                                    IPrepareImageMode* mode, IMemoryImageCallback* callback) override;
    void CreateMultipageImageWriter(const CUnicodeString& path, FileFormatCode format,
                                    IMultipageImageWriter** writer) override;
};
