/*
 * Opens image files for reading, and creates or extends them for writing, through page objects
 * whose class follows from the file's first bytes or from the wanted format. A page that is read
 * gets its file, then its header, then its colour type and a check of its size, and afterwards
 * builds the pumps that decode its lines. A page that is written takes over file, layout and
 * encoding before its header, or its link to an earlier TIFF page, is made. The page owns its
 * file, and m_mode keeps reading calls apart from writing ones.
 */
#include "ImageFile.h"

#include "BmpFile.h"
#include "CheckImageDataSizePump.h"
#include "CompoundPump.h"
#include "DcxFile.h"
#include "JpegFile.h"
#include "PngFile.h"
#include "TiffFile.h"

namespace {

constexpr int MaxSignatureBytes = 8;
constexpr FileMode AppendingMode = FileMode::Read | FileMode::Write | FileMode::DenyWrite;

// An empty page of the file's format, or null.
std::unique_ptr<CImageFile> DetectImageFormat(CFileExt& file)
{
    // The array starts uninitialised, so only the part that Read filled goes on to the tests. A
    // file shorter than 8 bytes gives a shorter span, whose length each test has to respect.
    std::array<uint8_t, MaxSignatureBytes> buffer;
    const auto firstBytes = std::span(buffer).first(file.Read(buffer));
    file.Seek(0);

    if (IsTiffSignature(firstBytes) || IsBigTiffSignature(firstBytes))
        return std::make_unique<CTiffFile>();
    if (IsBmpSignature(firstBytes))
        return std::make_unique<CBmpFile>();
    if (IsJpegSignature(firstBytes))
        return std::make_unique<CJpegFile>();
    // One byte decides here, so a file of another kind that begins with 10 gets this far as PCX,
    // and only the check of its header can turn it down.
    if (IsPcxSignature(firstBytes))
        return std::make_unique<CPcxFile>();
    if (IsDcxSignature(firstBytes))
        return std::make_unique<CDcxFile>();
    if (IsPngSignature(firstBytes))
        return std::make_unique<CPngFile>();
    return nullptr;
}

std::unique_ptr<CImageFile> NewWritablePage(ImageFileFormat format)
{
    // DCX pages are only read, so that format has no case and ends in the assertion.
    switch (format) {
    case ImageFileFormat::Bmp:
        return std::make_unique<CBmpFile>();
    case ImageFileFormat::Pcx:
        return std::make_unique<CPcxFile>();
    case ImageFileFormat::Tiff:
    case ImageFileFormat::OtherTiff:
        return std::make_unique<CTiffFile>();
    case ImageFileFormat::Jpeg:
        return std::make_unique<CJpegFile>();
    case ImageFileFormat::Png:
        return std::make_unique<CPngFile>();
    default:
        GenAssert();
    }
}

ImageColorType GetNativeColorType(ImageColorClass colorClass)
{
    if (colorClass == ImageColorClass::Bilevel)
        return ImageColorType::RLE;
    // Colour is YCC here even where the file holds RGB; GetStoredColorType tells what is stored.
    return colorClass == ImageColorClass::Gray ? ImageColorType::Gray8 : ImageColorType::YCC;
}

void AssertWritable(const CPageLayout& layout, const CPageEncoding& encoding)
{
    Assert(IsValidColorType(layout.ColorType));
    Assert(layout.HasValidSize());
    // Only a TIFF page may start with an unknown height. A PCX header, for one, is written ahead
    // of the lines and needs the height for YMax.
    Assert(IsTiffFormat(encoding.Format) || layout.IsHeightKnown());
    Assert(encoding.Depth.BitsPerSample >= 1);
}

// Reads or writes a header, and tells the general failures that its content causes as faults of the image file.
template<class Action>
void WithImageFileErrors(const CUnicodeString& fileName, Action action)
{
    try {
        action();
    } catch (const CFileException& failure) {
        // A file that ends inside its header is a damaged image; other file failures pass through
        // unchanged.
        if (failure.GetCause() == CFileException::Cause::EndOfFile)
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, fileName);
        throw;
    } catch (const CKestException& failure) {
        // ToStoredDpi of the PCX header raises this without knowing the file, whose name is added
        // here.
        if (failure.Is(ERR_RATIONAL_OVERFLOW))
            GenCheckExt(ERR_TSL32_INCORRECT_RESOLUTION, fileName);
        throw;
    }
}

} // namespace

std::unique_ptr<CImageFile> CImageFile::Open(const CUnicodeString& fileName, ImageColorType colorType, bool invert)
{
    return OpenPage(fileName, nullptr, colorType, invert);
}

std::unique_ptr<CImageFile> CImageFile::OpenNextPage(ImageColorType colorType, bool invert) const
{
    Assert(m_mode == Mode::Read);
    // Null means that this was the last page. The next one opens the same path anew, and this page
    // only tells it where to go on.
    return HasNextPage() ? OpenPage(GetFileName(), this, colorType, invert) : nullptr;
}

std::unique_ptr<CImageFile> CImageFile::OpenPage(const CUnicodeString& fileName, const CImageFile* previous,
                                                 ImageColorType colorType, bool invert)
{
    Assert(colorType == ImageColorType::Native || IsValidColorType(colorType));
    auto file = std::make_unique<CFileExt>(fileName, FileMode::Read | FileMode::DenyWrite);
    auto page = DetectImageFormat(*file);
    if (page == nullptr)
        GenCheckExt(ERR_TSL32_UNRECOGNIZED_IMAGE_FORMAT, fileName);

    // The header readers reach the file through GetFile, which asserts that it is set, so this has
    // to come first.
    page->m_file = std::move(file);
    page->m_isInverted = invert;
    WithImageFileErrors(fileName, [&] { previous != nullptr ? page->ReadPageAfter(*previous) : page->ReadHeader(); });

    CPageLayout& layout = page->m_layout;
    layout.ColorType = colorType == ImageColorType::Native ? GetNativeColorType(page->m_colorClass) : colorType;
    // This limit holds for every format, on top of what the format's own header reader has
    // checked.
    if (!IsValidImageSize(layout.Width) || !IsValidImageSize(layout.Height))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, fileName);
    return page;
}

std::unique_ptr<CImageFile> CImageFile::Create(const CUnicodeString& fileName, const CPageLayout& layout,
                                               const CPageEncoding& encoding)
{
    AssertWritable(layout, encoding);
    auto page = NewWritablePage(encoding.Format);
    auto file = std::make_unique<CFileExt>(fileName, FileMode::Write | FileMode::Create | FileMode::Exclusive);
    // WriteHeader works on the file, layout and encoding that are handed over here, so the two
    // calls cannot change places.
    page->PrepareForWriting(std::move(file), layout, encoding);
    WithImageFileErrors(fileName, [&] { page->WriteHeader(); });
    return page;
}

std::unique_ptr<CImageFile> CImageFile::AppendToTiff(const CUnicodeString& fileName, const CPageLayout& layout,
                                                     const CPageEncoding& encoding)
{
    AssertWritable(layout, encoding);

    // The first page knows where the chain of pages ends, so the others are not opened.
    const auto firstPage = Open(fileName, layout.ColorType);
    Assert(IsTiffFormat(firstPage->m_encoding.Format));

    auto file = std::move(firstPage->m_file);
    // The file was opened for reading with DenyWrite, so it has to be closed before the same path
    // is opened for writing.
    file->Close();
    file->Open(fileName, AppendingMode);
    return firstPage->StartTiffPage(std::move(file), layout, encoding);
}

std::unique_ptr<CImageFile> CImageFile::AppendNextPage(const CPageLayout& layout, const CPageEncoding& encoding) const
{
    Assert(m_mode == Mode::Write);
    AssertWritable(layout, encoding);
    // The file opened for this test lives only as long as the if statement, so it is gone when
    // AppendToTiff opens the path again.
    if (auto file = std::make_unique<CFileExt>(GetFileName(), AppendingMode); IsAtEndOf(*file))
        return StartTiffPage(std::move(file), layout, encoding);
    return AppendToTiff(GetFileName(), layout, encoding);
}

std::unique_ptr<CImageFile> CImageFile::StartTiffPage(std::unique_ptr<CFileExt> file, const CPageLayout& layout,
                                                      const CPageEncoding& encoding) const
{
    file->SeekToEnd();
    auto page = NewWritablePage(ImageFileFormat::Tiff);
    page->PrepareForWriting(std::move(file), layout, encoding);
    // The name comes from the new page, which owns the file by now; the page before it may have
    // given its own file away, as in AppendToTiff.
    WithImageFileErrors(page->GetFileName(), [&] { page->StartPageAfter(*this); });
    return page;
}

void CImageFile::PrepareForWriting(std::unique_ptr<CFileExt> file, const CPageLayout& layout,
                                   const CPageEncoding& encoding)
{
    m_file = std::move(file);
    m_layout = layout;
    m_encoding = encoding;
    m_colorClass = encoding.Depth.ColorClass();
    m_mode = Mode::Write;
}

ImageColorType CImageFile::GetStoredColorType() const
{
    const bool holdsRGB = m_colorClass == ImageColorClass::Color && m_encoding.Compression != ImageCompression::Jpeg;
    return holdsRGB ? ImageColorType::RGB : m_layout.ColorType;
}

CFileExt& CImageFile::GetFile() const
{
    // A const page still hands out a file that can be moved and written: constness covers the
    // page's fields, not the file's position.
    Assert(m_file != nullptr);
    return *m_file;
}

std::unique_ptr<CPump> CImageFile::CreateReadPipe(CLineRange lines) const
{
    return CreateReadPipe(lines, m_layout.ColorType);
}

std::unique_ptr<CPump> CImageFile::CreateReadPipe(CLineRange lines, ImageColorType colorType) const
{
    Assert(m_mode == Mode::Read && IsValidColorType(colorType));
    // A count of 0 stands for all lines from the first one on: with a height of 100 and First =
    // 20, 80 lines are expected.
    const int expectedLines = lines.Count != 0 ? lines.Count : m_layout.Height - lines.First;
    auto pipe = std::make_unique<CCompoundPump>();
    pipe->AddChild(CreateReadPump(lines, colorType));
    pipe->Emplace<CCheckImageDataSizePump>(colorType, m_layout.Width, expectedLines, GetFileName());
    return pipe;
}

int CImageFile::GetLineSize() const
{
    // This is the size at the file's own depth, not at that of m_layout.ColorType.
    return PackedRowBytes(m_layout.Width, m_encoding.Depth.BitsPerPixel());
}

bool CImageFile::SwapPageWithFirst(int /*pageIndex*/)
{
    return false;
}

void CImageFile::ReadPageAfter(const CImageFile& /*previous*/)
{
    // A format that can have a next page must override this, as CDcxFile does.
    GenAssert();
}

void CImageFile::StartPageAfter(const CImageFile& /*previous*/)
{
    // StartTiffPage is the caller, and the pages it makes are CTiffFile objects.
    GenAssert();
}
