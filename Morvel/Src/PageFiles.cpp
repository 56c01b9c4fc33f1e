#include "PageFiles.h"

#include "FileFormats.h"
#include "PipeLines.h"
#include "TiffTags.h"

namespace {

bool CanWriteTiff(ImageCompression compression, ImageColorClass colorClass)
{
    switch (compression) {
    case ImageCompression::None:
        return true;
    case ImageCompression::Ccitt1D:
    case ImageCompression::CcittT6:
        return colorClass == ImageColorClass::Bilevel;
    case ImageCompression::Jpeg:
        return colorClass != ImageColorClass::Bilevel;
    case ImageCompression::RunLength:
        return colorClass != ImageColorClass::Color;
    default:
        return false;
    }
}

// Another program may have stored the page in a way that we read but do not write. It is then copied without loss.
CPageEncoding GetCopyEncoding(const CImageFile& page)
{
    const ImageColorClass colorClass = page.ColorClass();
    CPageEncoding encoding = GetFileFormatParameters(GetTiffFileFormat(colorClass));
    if (CanWriteTiff(page.Encoding().Compression, colorClass))
        encoding.Compression = page.Encoding().Compression;
    else if (colorClass != ImageColorClass::Bilevel)
        encoding.Compression = ImageCompression::None;

    const CPixelDepth storedDepth = page.Encoding().Depth;
    const bool isShallowGray = colorClass == ImageColorClass::Gray && storedDepth.ColorClass() == colorClass
                               && storedDepth.BitsPerSample < encoding.Depth.BitsPerSample;
    if (isShallowGray)
        encoding.Depth = storedDepth;
    return encoding;
}

// The lines that pass from the page to its copy when it is coded anew. A colour page that the copy stores unpacked
// goes as RGB, the type of the stored rows: through YCC, the working type of its class, its samples would move.
CPageLayout GetCopyLayout(const CImageFile& page, const CPageEncoding& encoding, const CResolution& resolution)
{
    CPageLayout layout = page.Layout();
    layout.Resolution = resolution;
    if (page.ColorClass() == ImageColorClass::Color && encoding.Compression == ImageCompression::None)
        layout.ColorType = ImageColorType::RGB;
    return layout;
}

// A page that we could have written keeps its coded strips, and any other is coded anew.
void CopyPage(const CImageFile& page, CImageFile& target)
{
    if (AsTiffPage(target).CopyStripsOf(page))
        return;
    const auto pipeLine = NewPipeLine();
    AddPipe(*pipeLine) << page.CreateReadPipe({}, target.Layout().ColorType) << target.CreateWritePump();
    RunAndAssertPipeLine(*pipeLine);
}

} // namespace

CImageFilePages OpenImageFilePages(const CUnicodeString& fileName)
{
    CImageFilePages pages;
    pages.First = CImageFile::Open(fileName);
    pages.Second = OpenNextMainPage(*pages.First);
    if (auto next = pages.SecondOrFirst().OpenNextPage(); next != nullptr && next->IsAuxiliaryPage())
        pages.Reduced = std::move(next);
    return pages;
}

std::unique_ptr<CImageFile> OpenNextMainPage(const CImageFile& page, ImageColorType colorType, bool invert)
{
    auto next = page.OpenNextPage(colorType, invert);
    while (next != nullptr && next->IsAuxiliaryPage())
        next = next->OpenNextPage(colorType, invert);
    return next;
}

void WriteImageFileAsTiff(const CImageFile& page, const CUnicodeString& fileName)
{
    WriteImageFileAsTiff(page, fileName, page.Layout().Resolution);
}

void WriteImageFileAsTiff(const CImageFile& page, const CUnicodeString& fileName, const CResolution& resolution)
{
    const CPageEncoding encoding = GetCopyEncoding(page);
    CopyPage(page, *CImageFile::Create(fileName, GetCopyLayout(page, encoding, resolution), encoding));
}

void AppendImageFileToTiff(const CImageFile& page, const CUnicodeString& fileName)
{
    const CPageEncoding encoding = GetCopyEncoding(page);
    CopyPage(page,
             *CImageFile::AppendToTiff(fileName, GetCopyLayout(page, encoding, page.Layout().Resolution), encoding));
}
