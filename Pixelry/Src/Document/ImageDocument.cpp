#include "ImageDocument.h"

#include "Component.h"
#include "DebugOptions.h"
#include "FileSystem.h"
#include "ImageCoordinates.h"
#include "ImageHeapSwitcher.h"
#include "PumpFactories.h"
#include "RLESkewCorrector.h"
#include "RenderingChain.h"

#include <climits>

using enum ImageType;

namespace {

// A temporary page file, of an edit or of a new sub-document, whose pixels are expected to take fewer bytes stays in
// memory, as a file that never touches the disk.
constexpr int64_t InMemoryTempFileBytes = 0x200000;

CPageAnalysis DeriveSkewSlope(const CKestImageParameters& parameters, const CImage& page)
{
    return {parameters, GetRLESkewCorrectionTangent(parameters.Tangent, page.Layout().Size(), parameters.LongestLine)};
}

// A record of an older version is made again, with the measurements that it asks for.
CPageAnalysis ReadImageParameters(const CImage& page)
{
    CKestImageParameters parameters;
    if (ReadParametersTag(page.GetImageFile(), parameters))
        return DeriveSkewSlope(parameters, page);
    return ComputeImageParameters(page, parameters.Flags);
}

} // namespace

KestComPtr<CImageDocument> CreateImageDocument()
{
    return CModuleObject<CImageDocument>::Create();
}

CPageAnalysis ComputeImageParameters(const CImage& page, ImageParametersFlags flags)
{
    if (!HasAny(flags, ImageParametersFlags::Skew | ImageParametersFlags::Dust))
        return {};

    CRenderingChain chain(page, page.Bounds(), ImageColorType::RLE);
    auto pump = CreateCalculateSkewPump(chain.Layout(), GetMeasuringFlags(flags));
    CCalculateSkewPump& measurement = *pump;
    chain << std::move(pump);
    chain.Run();
    return DeriveSkewSlope(CreateImageParameters(measurement, flags), page);
}

// Every reading of a page opens its file by name, and the host may have changed its folder by then.
void CImageDocument::AttachFile(const CUnicodeString& fileName)
{
    m_fileName = UnicodeFileSystem::GetFullPath(fileName);
    AttachImageFiles(m_fileName);
}

void CImageDocument::AttachImportedFile(const CUnicodeString& fileName, CTempFile preparedFile)
{
    m_fileName = UnicodeFileSystem::GetFullPath(fileName);
    const CTempNameUse file = m_tempNames.Adopt(std::move(preparedFile));
    AttachImageFiles(file.Get());
    m_mustSave = true;
}

void CImageDocument::AttachImageFiles(const CUnicodeString& pagesFile)
{
    CImageFilePages pages = OpenImageFilePages(pagesFile);
    m_hasBinarizedCopy = IsPreparedImageFile(pages, ParametersRecord::Required);
    if (!m_hasBinarizedCopy) {
        pages.Second.reset();
        pages.Reduced.reset();
    }
    m_hasSourceInfo = m_sourceInfo.Read(*pages.First);
    CommitPageState(ReadPageState(std::move(pages)));
}

CTempNameUse CImageDocument::MakeTempFileNameForSize(int64_t estimatedBytes)
{
    const bool isInMemory = estimatedBytes < InMemoryTempFileBytes && !DebugOptions::NeverPutTempFilesInMemory.Get();
    return isInMemory ? m_tempNames.NewInMemory() : m_tempNames.New(ImageTempFilePrefix);
}

void CImageDocument::SetParent(CImageDocumentCommon& parent, const CRect& crop)
{
    m_parentLink.emplace(*this, parent, crop, m_transformation);
}

bool CImageDocument::HasBinarizedCopy()
{
    const CImageHeapSwitcher scope;
    return m_hasBinarizedCopy;
}

bool CImageDocument::IsReadOnly()
{
    const CImageHeapSwitcher scope;
    return IsFileReadOnly();
}

bool CImageDocument::IsModified()
{
    const CImageHeapSwitcher scope;
    return m_isModified || m_mustSave;
}

void CImageDocument::GetTransformation(TransformFlags* flags, ImageRotation* rotation)
{
    const CImageHeapSwitcher scope;
    Assert(flags != nullptr && rotation != nullptr);
    *flags = GetTransformFlags(m_transformation);
    *rotation = m_transformation.Rotation();
}

// The host's shape changes only when the whole conversion has succeeded.
template<class Shape>
void CImageDocument::ConvertWithParent(void (CParentLink::*conversion)(ImageType, ImageType, Shape&) const,
                                       ImageType from, ImageType to, Shape* shape)
{
    const CImageHeapSwitcher scope;
    Assert(m_parentLink.has_value() && IsValidImageType(from) && IsValidImageType(to) && shape != nullptr);
    Shape converted = *shape;
    std::invoke(conversion, *m_parentLink, from, to, converted);
    HandToHost(converted, *shape);
}

void CImageDocument::ConvertRectsToParent(ImageType from, ImageType to, CArray<CRect>* rects)
{
    ConvertWithParent(&CParentLink::ToParent, from, to, rects);
}

void CImageDocument::ConvertRectToParent(ImageType from, ImageType to, CRect* rect)
{
    ConvertWithParent(&CParentLink::ToParent, from, to, rect);
}

void CImageDocument::ConvertPointToParent(ImageType from, ImageType to, CPoint* point)
{
    ConvertWithParent(&CParentLink::ToParent, from, to, point);
}

void CImageDocument::ConvertRectsFromParent(ImageType from, ImageType to, CArray<CRect>* rects)
{
    ConvertWithParent(&CParentLink::FromParent, from, to, rects);
}

void CImageDocument::ConvertRectFromParent(ImageType from, ImageType to, CRect* rect)
{
    ConvertWithParent(&CParentLink::FromParent, from, to, rect);
}

void CImageDocument::ConvertPointFromParent(ImageType from, ImageType to, CPoint* point)
{
    ConvertWithParent(&CParentLink::FromParent, from, to, point);
}

void CImageDocument::ConvertRectsImpl(ImageType from, ImageType to, CArray<CRect>& rects, Clipping clipping)
{
    if (!rects.IsEmpty())
        CCoordinatesConverter(*this, from, to).Convert(rects, clipping);
}

void CImageDocument::ConvertRectImpl(ImageType from, ImageType to, CRect& rect, Clipping clipping)
{
    CCoordinatesConverter(*this, from, to).Convert(rect, clipping);
}

void CImageDocument::ConvertPointImpl(ImageType from, ImageType to, CPoint& point, Clipping clipping)
{
    CCoordinatesConverter(*this, from, to).Convert(point, clipping);
}

CImage* CImageDocument::GetImageImpl(ImageType type)
{
    Assert(IsValidImageType(type) && Slot(Bilevel).Image != nullptr);
    if (Slot(type).Image == nullptr && type != Preview)
        BuildDerivedImages();
    return Slot(type).Image.get();
}

CImageDocument::CImageSlot CImageDocument::MakeSlot(ImageType type, const CPageUse& page)
{
    return {page, page.Get() != nullptr ? CreateFileImage(*this, type, *page.Get()) : nullptr};
}

CStoredPages CImageDocument::GetStoredPages()
{
    return {Slot(Bilevel).Page, Slot(Color).Page, Slot(Preview).Page};
}

CImageDocument::CPageState CImageDocument::MakePageState(const CStoredPages& pages)
{
    CPageState state;
    state.Slots[ToNumber(Bilevel)] = MakeSlot(Bilevel, pages.Bilevel);
    state.Slots[ToNumber(Color)] = MakeSlot(Color, pages.Color);
    state.Slots[ToNumber(Preview)] = MakeSlot(Preview, pages.Preview);
    return state;
}

CImageDocument::CPageState CImageDocument::ReadPageState(CImageFilePages pages)
{
    const CPageUse first = m_files.Adopt(std::move(pages.First));
    const CPageUse second = pages.Second != nullptr ? m_files.Adopt(std::move(pages.Second)) : first;
    CPageState state = MakePageState({first, second, m_files.Adopt(std::move(pages.Reduced))});
    state.Analysis = ReadImageParameters(state.BilevelImage());
    return state;
}

void CImageDocument::CommitPageState(CPageState&& state) noexcept
{
    const CImageSlots oldSlots = std::exchange(m_slots, std::move(state.Slots));
    m_analysis = state.Analysis;
}

// A black-and-white page compresses so well that its size counts as nothing. A page whose file is closed has let go of
// the document's own file, which is on the disk.
CTempNameUse CImageDocument::MakeTempImageFileName(const CImageFile& model)
{
    const CPageLayout& layout = model.Layout();
    const int samples = model.ColorClass() == ImageColorClass::Color ? ColorPixelBytes : 1;
    const int pixelBytes = model.Encoding().Depth.BitsPerSample * samples / CHAR_BIT;
    const bool isModelInMemory = model.GetFile().IsOpen() && model.GetFile().isMemoryFile();
    return MakeTempFileNameForSize(isModelInMemory ? 0 : int64_t{layout.Width} * layout.Height * pixelBytes);
}

bool CImageDocument::IsFileReadOnly() const
{
    return UnicodeFileSystem::AccessFile(m_fileName, FileAccess::Exists)
           && HasAll(UnicodeFileSystem::GetAttributes(m_fileName), FileAttributes::ReadOnly);
}
