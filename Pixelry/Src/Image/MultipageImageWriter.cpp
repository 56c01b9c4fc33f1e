#include "MultipageImageWriter.h"

#include "Component.h"
#include "FileFormats.h"
#include "ImageHeapSwitcher.h"
#include "RenderingChain.h"
#include "TempFile.h"

namespace {

// CImageFile::Create or CImageFile::AppendToTiff.
using CPageStarter = decltype(&CImageFile::Create);

void WritePage(const CImage& image, CPageStarter startPage, const CUnicodeString& fileName, FileFormatCode format)
{
    std::unique_ptr<CImageFile> page;
    CRenderingChain chain(image, image.Bounds(), image.GetLineColorType());
    page = startPage(fileName, chain.Layout(), GetFileFormatParameters(format));
    chain << page->CreateWritePump();
    chain.Run();
}

} // namespace

KestComPtr<IMultipageImageWriter> CMultipageImageWriter::Create(const CUnicodeString& fileName, FileFormatCode format)
{
    Assert(IsMultipageFileFormat(format));
    return CModuleObject<CMultipageImageWriter>::Create(fileName, format);
}

CMultipageImageWriter::CMultipageImageWriter(const CUnicodeString& fileName, FileFormatCode format)
    : m_fileName(fileName)
    , m_format(format)
{
}

// A later page is linked to the earlier ones only when it is whole, and the first replaces an existing file only then.
void CMultipageImageWriter::AddPage(IImage* image)
{
    const CImageHeapSwitcher heapScope;
    const auto* const ownImage = dynamic_cast<const CImage*>(image);
    Assert(ownImage != nullptr);

    if (!m_isFirstPage) {
        WritePage(*ownImage, CImageFile::AppendToTiff, m_fileName, m_format);
        return;
    }
    CTempFile draft;
    draft.CreateBeside(m_fileName, ImageTempFilePrefix);
    WritePage(*ownImage, CImageFile::Create, draft.Name(), m_format);
    draft.MakePermanent(m_fileName);
    m_isFirstPage = false;
}
