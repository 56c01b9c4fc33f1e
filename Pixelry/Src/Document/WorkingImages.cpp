// The sheared and the deskewed images of a document. They are built together when one is first asked for. The two
// black-and-white ones become temporary files; the grey or colour page is straightened whenever it is read.

#include "FileFormats.h"
#include "ImageDocument.h"
#include "PipeLines.h"
#include "RLESkewCorrector.h"
#include "StandardPumps.h"

using enum ImageType;

void CImageDocument::BuildDerivedImages()
{
    const CStoredPages stored = GetStoredPages();
    CPageUse sheared = stored.Bilevel;
    CPageUse deskewed = stored.Bilevel;
    if (SkewSlope() != 0) {
        const CTempNameUse shearedFile = MakeTempImageFileName(*stored.Bilevel.Get());
        const CTempNameUse deskewedFile = MakeTempImageFileName(*stored.Bilevel.Get());
        WriteDeskewedCopies(shearedFile.Get(), deskewedFile.Get());
        sheared = m_files.Adopt(CImageFile::Open(shearedFile.Get()));
        deskewed = m_files.Adopt(CImageFile::Open(deskewedFile.Get()));
    }

    CImageSlot shearedSlot = MakeSlot(ShearedBilevel, sheared);
    CImageSlot deskewedSlot = MakeSlot(DeskewedBilevel, deskewed);
    Slot(DeskewedColor) = MakeSlot(DeskewedColor, stored.HasColorPage() ? stored.Color : deskewed);
    Slot(ShearedBilevel) = std::move(shearedSlot);
    Slot(DeskewedBilevel) = std::move(deskewedSlot);
}

// In one pass: what the vertical shear gives is both written and sheared horizontally. The slope is a tangent that the
// shears use as it is, so their pages have the sizes that it gives.
void CImageDocument::WriteDeskewedCopies(const CUnicodeString& shearedName, const CUnicodeString& deskewedName)
{
    const CImage& page = Image(Bilevel);
    const CSize size = page.Layout().Size();
    const int longestLine = Parameters().LongestLine;
    const CSize corrected{GetRLESkewCorrectedWidth(SkewSlope(), size, longestLine),
                          GetRLESkewCorrectedHeight(SkewSlope(), size, longestLine)};
    if (!IsValidImageSize(corrected.cx) || !IsValidImageSize(corrected.cy))
        GenCheckExt(ERR_MORVL_CANT_PREPARE_IMAGE, m_fileName);

    const CPageEncoding encoding = GetTiffEncoding(ImageColorType::RLE);
    std::unique_ptr<CImageFile> shearedFile;
    std::unique_ptr<CImageFile> deskewedFile;
    const auto pipeLine = NewPipeLine();

    CPipe& pipe = AddPipe(*pipeLine);
    CPageLayout layout = page.AppendReadPump(page.Bounds(), pipe, ImageColorType::RLE);
    pipe << CreateRLESkewCorrectorVertical(layout, SkewSlope(), longestLine);
    Assert(layout.Height == GetRLEVerticalShearHeight(SkewSlope(), size, longestLine));
    CPump& branch = pipe.Emplace<CBranchPump>();
    shearedFile = CImageFile::Create(shearedName, layout, encoding);
    pipe << shearedFile->CreateWritePump();

    CPipe& sidePipe = AddPipe(*pipeLine).Append(branch, 1);
    sidePipe << CreateRLESkewCorrectorHorizontal(layout, SkewSlope());
    Assert(layout.Size() == corrected);
    deskewedFile = CImageFile::Create(deskewedName, layout, encoding);
    sidePipe << deskewedFile->CreateWritePump();

    // The run fails when the file's record understates the longest line.
    if (RunPipeLine(*pipeLine) != RunResult::Complete)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName);
}
