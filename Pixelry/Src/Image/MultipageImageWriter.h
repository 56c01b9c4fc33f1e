#pragma once

#include "IMultipageImageWriter.h"
#include "ImageFile.h"
#include "KestComObject.h"

class CMultipageImageWriter : public IMultipageImageWriter, public KestATL::CKestComObjectRoot {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IMultipageImageWriter>;

    // The format must be a multi-page one. The file is not touched before the first page.
    static KestComPtr<IMultipageImageWriter> Create(const CUnicodeString& fileName, FileFormatCode format);

    void AddPage(IImage* image) final;

protected:
    CMultipageImageWriter(const CUnicodeString& fileName, FileFormatCode format);

private:
    CUnicodeString m_fileName;
    FileFormatCode m_format;
    bool m_isFirstPage = true;
    std::unique_ptr<CImageFile> m_lastAppendedPage; // closed; it spares the next page the search for the file's end
};
