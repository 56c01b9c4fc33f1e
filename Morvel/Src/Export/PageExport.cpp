// An export has three stages. The source is turned, mirrored and inverted as it is read (here). One pass writes each
// page into a draft and measures the black-and-white one (CDraftWriter). The pages are then corrected by that
// measurement and joined (FinishPreparedFile).

#include "PageExport.h"

#include "DraftWriter.h"
#include "FactoryTools.h"
#include "FileFormats.h"
#include "FormatConvertPump.h"
#include "ImageTransformation.h"
#include "PumpFactories.h"
#include "RLECheckPump.h"

namespace {

void AssertSettings(const CExportSettings& settings)
{
    Assert(HasAll(PrepareImageFlags::All, settings.Flags));
    Assert(IsValidRotation(settings.Rotation));
    Assert(IsResolutionValid(settings.Resolution));
    if (HasAll(settings.Flags, PrepareImageFlags::LimitResolution))
        Assert(settings.ResolutionLimit >= 1);
    if (HasAll(settings.Flags, PrepareImageFlags::AddPreview))
        Assert(settings.PreviewSize.cx >= 1 && settings.PreviewSize.cy >= 1);
}

// Adds the steps of the settings to those that set the page upright. The result, like all transformations in this
// file, mirrors before it turns.
CImageTransformation AddSettings(CImageTransformation transformation, const CExportSettings& settings)
{
    if (HasAll(settings.Flags, PrepareImageFlags::Mirror))
        transformation.Mirror();
    transformation.Rotate(settings.Rotation);
    if (HasAll(settings.Flags, PrepareImageFlags::Invert))
        transformation.ToggleInvert();
    return transformation;
}

// A page is turned as it is read, so its mirror must come second, after the opposite turn.
ImageRotation GetTurnBeforeMirror(const CImageTransformation& transformation)
{
    return transformation.IsMirrored() ? OppositeRotation(transformation.Rotation()) : transformation.Rotation();
}

// Before the turn.
CResolution GetSourceResolution(const CExportSettings& settings, const CImageTransformation& transformation)
{
    const bool isOfTurnedPage = HasAll(settings.Flags, PrepareImageFlags::ImposeResolution);
    return isOfTurnedPage && IsQuarterTurn(transformation.Rotation()) ? settings.Resolution.Transposed()
                                                                      : settings.Resolution;
}

CExportSource MirrorAndInvert(std::unique_ptr<CCompoundPump> turned, const CPageLayout& layout,
                              const CImageTransformation& transformation)
{
    if (transformation.IsMirrored())
        turned->AddChild(CreateMirrorPump(layout));
    if (transformation.IsInverted())
        turned->AddChild(CreateInvertPump(layout));
    return {std::move(turned), layout, {}};
}

CExportSource CreateTransformedReadPump(const CImageFile& page, const CResolution& resolution,
                                        const CImageTransformation& transformation)
{
    CPageLayout layout = page.Layout();
    layout.Resolution = resolution;
    auto pump = std::make_unique<CCompoundPump>();
    if (transformation.Rotation() == ImageRotation::None)
        pump->AddChild(page.CreateReadPipe());
    else
        pump->AddChild(CreateRotatedReadPump(page, layout, GetTurnBeforeMirror(transformation)));
    pump->AddChild(CreateConvertPump(layout, GetWorkingType(layout.ColorType)));
    return MirrorAndInvert(std::move(pump), layout, transformation);
}

// The last pass may read the grey or colour lines of a large page from the source again, in place of the temporary file
// that the first pass would write them into (CDraftLines keeps a small page in memory all the same). They are the same
// lines unless another program changes the file meanwhile, since its share mode binds only this library; the draft then
// fails the export, by a digest of the lines. A page stored uncompressed has just been read, so reading it again costs
// what reading that file back would, and the writing is saved. One that must be decoded again, or turned, which reads
// all of it into memory, costs more than the file, and keeps it.
bool IsCheaperToReadAgain(const CImageFile& page, const CImageTransformation& transformation)
{
    return page.Encoding().Compression == ImageCompression::None && transformation.Rotation() == ImageRotation::None;
}

bool HasColorPage(const CPageLayout& source, const CExportSettings& settings)
{
    return !IsBilevelColorType(source.ColorType) && !HasAll(settings.Flags, PrepareImageFlags::BilevelOnly);
}

void ExportPreparedPump(CExportSource source, const CUnicodeString& fileName, const CExportSettings& settings)
{
    CDraftWriter writer(fileName, settings);
    CPreparedFileDraft draft = HasColorPage(source.Layout, settings) ? writer.ExportColorPage(std::move(source))
                                                                     : writer.ExportBilevelPage(std::move(source));
    FinishPreparedFile(std::move(draft), fileName, settings);
}

// The colour page covers the same paper as the black-and-white one.
CResolution GetColorPageResolution(const CResolution& bilevelResolution, CSize bilevelSize, CSize colorSize)
{
    return GetScaledResolution(bilevelResolution, rational(colorSize.cx, bilevelSize.cx),
                               rational(colorSize.cy, bilevelSize.cy));
}

// Grey and colour lines can be turned only from a file. Any turn needs the height beforehand, and so does JPEG.
bool CanExportDirectly(const CPageLayout& stream, const CExportSettings& settings)
{
    if (settings.Rotation != ImageRotation::None)
        return stream.ColorType == ImageColorType::RLE && stream.IsHeightKnown();
    return stream.IsHeightKnown() || !HasColorPage(stream, settings);
}

CTempFile WriteUncompressed(std::unique_ptr<CPump> source, const CPageLayout& layout, const CUnicodeString& target)
{
    CTempFile file = NewTempFileBeside(target);
    const CPageEncoding encoding{ImageFileFormat::Tiff, ImageCompression::None,
                                 GetColorTypeBitsAndSamples(layout.ColorType)};
    CExportRun run;
    run.AddWriter(run.AddSource(std::move(source)), CImageFile::Create(file.Name(), layout, encoding));
    run.RunChecked();
    return file;
}

} // namespace

void ExportPage(const CImageFile& page, const CUnicodeString& fileName, const CExportSettings& settings)
{
    AssertSettings(settings);
    const CImageTransformation transformation = AddSettings(GetOrientationTransformation(page).Inverse(), settings);
    const CResolution resolution = GetSourceResolution(settings, transformation);
    CExportSource source = CreateTransformedReadPump(page, resolution, transformation);
    if (IsCheaperToReadAgain(page, transformation)) {
        source.ReadAgain = [&page, resolution, transformation] {
            return CreateTransformedReadPump(page, resolution, transformation).Pump;
        };
    }
    ExportPreparedPump(std::move(source), fileName, settings);
}

void ExportPagePair(const CImageFile& bilevelPage, const CImageFile& colorPage, const CUnicodeString& fileName,
                    const CExportSettings& settings)
{
    AssertSettings(settings);
    Assert(bilevelPage.Layout().ColorType == ImageColorType::RLE);
    if (!HasColorPage(colorPage.Layout(), settings))
        return ExportPage(bilevelPage, fileName, settings);

    const CImageTransformation transformation = AddSettings({}, settings);
    const CResolution resolution = GetSourceResolution(settings, transformation);
    const CResolution colorResolution =
        GetColorPageResolution(resolution, bilevelPage.Layout().Size(), colorPage.Layout().Size());
    CExportSource bilevel = CreateTransformedReadPump(bilevelPage, resolution, transformation);
    CExportSource color = CreateTransformedReadPump(colorPage, colorResolution, transformation);
    CDraftWriter writer(fileName, settings);
    FinishPreparedFile(writer.ExportPagePair(std::move(bilevel), std::move(color)), fileName, settings);
}

void ExportPumpToFile(std::unique_ptr<CPump> source, ImageColorType colorType, CSize size,
                      const CUnicodeString& fileName, const CExportSettings& settings)
{
    AssertSettings(settings);
    const CImageTransformation transformation = AddSettings({}, settings);
    CPageLayout layout{colorType, size.cx, size.cy, GetSourceResolution(settings, transformation)};
    Assert(source != nullptr && layout.HasValidSize());

    auto pump = std::make_unique<CCompoundPump>();
    pump->AddChild(std::move(source));
    if (colorType == ImageColorType::RLE)
        pump->Emplace<CRLECheckPump>(layout.Width); // before any pump relies on the lines
    pump->AddChild(CreateConvertPump(layout, GetWorkingType(colorType)));

    if (!CanExportDirectly(layout, settings)) {
        const CTempFile file = WriteUncompressed(std::move(pump), layout, fileName);
        return ExportPage(*CImageFile::Open(file.Name()), fileName, settings);
    }
    if (settings.Rotation != ImageRotation::None)
        pump->AddChild(CreateRLERotatePump(layout, GetTurnBeforeMirror(transformation)));
    ExportPreparedPump(MirrorAndInvert(std::move(pump), layout, transformation), fileName, settings);
}
