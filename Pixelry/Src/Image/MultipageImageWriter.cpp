#include "MultipageImageWriter.h"

#include "Component.h"
#include "FileFormats.h"
#include "ImageHeapSwitcher.h"
#include "RenderingChain.h"
#include "TempFile.h"

#include <functional>

namespace {

// The last argument takes a layout and an encoding, as CImageFile::Create does, and gives the new page.
template<class StartPage>
std::unique_ptr<CImageFile> WritePage(const CImage& image, FileFormatCode format, StartPage startPage)
{
    std::unique_ptr<CImageFile> page;
    CRenderingChain chain(image, image.Bounds(), image.GetReadColorType());
    page = startPage(chain.Layout(), GetFileFormatParameters(format));
    chain << page->CreateWritePump();
    chain.Run();
    return page;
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

    if (m_isFirstPage) {
        CTempFile draft;
        draft.CreateBeside(m_fileName, ImageTempFilePrefix);
        WritePage(*ownImage, m_format, std::bind_front(CImageFile::Create, draft.Name()));
        draft.MakePermanent(m_fileName);
        m_isFirstPage = false;
    } else if (m_lastAppendedPage == nullptr) {
        m_lastAppendedPage = WritePage(*ownImage, m_format, std::bind_front(CImageFile::AppendToTiff, m_fileName));
    } else {
        m_lastAppendedPage =
            WritePage(*ownImage, m_format, std::bind_front(&CImageFile::AppendNextPage, m_lastAppendedPage.get()));
    }
}
