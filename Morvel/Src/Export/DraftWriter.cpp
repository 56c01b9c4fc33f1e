/*
 * Builds the pipes of the first pass, runs them and hands over the draft. Each export method hangs
 * its branches and writers on m_run, and they fill m_draft while the lines flow. A page that the
 * last pass must change or append is left as uncompressed lines, the others are coded into files
 * at once. Run then takes the measurement, or makes it from the written page, and moves the draft
 * out, which leaves the writer spent.
 */
#include "DraftWriter.h"

#include "BinarPump.h"
#include "ExportPumps.h"
#include "FileFormats.h"
#include "FormatConvertPump.h"
#include "PumpFactories.h"
#include "RLECheckPump.h"

// Target and settings are kept by reference, so both must outlive the writer.
CDraftWriter::CDraftWriter(const CUnicodeString& target, const CExportSettings& settings)
    : m_target(target)
    , m_settings(settings)
    , m_mustMeasure(HasAny(settings.Flags, PrepareImageFlags::MeasureSkew | PrepareImageFlags::MeasureDust))
{
}

CPreparedFileDraft CDraftWriter::ExportBilevelPage(CExportSource source)
{
    CPageLayout& layout = source.Layout;
    CPipe& pipe = m_run->AddSource(std::move(source.Pump));
    // The preview branches off before the conversion, so that a grey or colour source still gives
    // it its shades.
    AddPreviewBranch(pipe, layout);
    pipe << CreateConvertPump(layout, ImageColorType::RLE);
    pipe.Emplace<CRLECheckPump>(layout.Width);
    pipe << CreateSquarePixelsPump(layout, layout.Resolution.Y);
    // Either flag is enough. The last pass then codes the page anew, so coding it here would be
    // wasted.
    const bool isCorrected = IsAskedFor(PrepareImageFlags::Deskew | PrepareImageFlags::FilterDust);
    AddBilevelPageWriter(pipe, layout, isCorrected ? BilevelDraft::Lines : BilevelDraft::File);
    return Run();
}

CPreparedFileDraft CDraftWriter::ExportColorPage(CExportSource source)
{
    CPipe& pipe = m_run->AddSource(std::move(source.Pump));
    // The copy branches off ahead of the colour writer, so it is made from the full resolution
    // even when the colour page is halved.
    AddBinarizedCopyBranch(pipe, source.Layout);
    AddColorPageWriter(pipe, source.Layout, std::move(source.ReadAgain));
    return Run();
}

CPreparedFileDraft CDraftWriter::ExportPagePair(CExportSource bilevel, CExportSource color)
{
    // One page after the other, since a turn may hold all of a page in memory.
    AddColorPageWriter(m_run->AddSource(std::move(color.Pump)), color.Layout);
    // The colour run must be complete before emplace destroys it with its pumps and pages. It has
    // no measurement pump, so m_measurement is not left pointing into it.
    m_run->RunChecked();
    m_run.emplace();

    // A pair is measured whatever the flags say. Set only now, as the colour page takes no part in
    // it.
    m_mustMeasure = true;
    CPipe& pipe = m_run->AddSource(std::move(bilevel.Pump));
    pipe.Emplace<CRLECheckPump>(bilevel.Layout.Width);
    pipe << CreateSquarePixelsResizePump(bilevel.Layout);
    AddBilevelPageWriter(pipe, bilevel.Layout, BilevelDraft::Lines);
    return Run();
}

// The binarization passes the lines on unchanged, so those that reach the writer are the source's own unless they are
// halved. Halving them a second time would cost more than the file that keeps the quarter of them that it leaves.
void CDraftWriter::AddColorPageWriter(CPipe& pipe, CPageLayout layout, CLinesSource readAgain)
{
    if (IsAskedFor(PrepareImageFlags::LimitResolution)) {
        // The pump adapts this method's own copy of the layout, which the preview and the writer
        // below then use. With a limit of 300, a page of 1200 dpi is halved twice, to 300; one of
        // 599 stays, since 299 would be below the limit.
        std::unique_ptr<CPump> halving = CreateHalvingPump(layout, m_settings.ResolutionLimit);
        if (halving != nullptr)
            readAgain = nullptr;
        pipe << std::move(halving);
    }
    AddPreviewBranch(pipe, layout);
    if (IsAskedFor(PrepareImageFlags::Deskew)) {
        // The source has to be set before AddWriter, which creates the write pump that relies on
        // it.
        if (readAgain)
            m_draft.ColorLines.SetSource(std::move(readAgain));
        return m_run->AddWriter(pipe, m_draft.ColorLines, layout);
    }
    m_draft.Color = NewTempFileBeside(m_target);
    m_run->AddWriter(pipe, CImageFile::Create(m_draft.Color.Name(), layout, GetTiffEncoding(layout.ColorType)));
}

void CDraftWriter::AddBinarizedCopyBranch(CPipe& pipe, CPageLayout layout)
{
    // The pump needs the colour type of the incoming lines, so the layout turns to RLE only after
    // it is built. Its first output goes on down the colour pipe, the second feeds this branch.
    CPipe& branch = m_run->AddSecondOutput(
        pipe.Emplace<CBinarPump>(layout.Size(), layout.Resolution, layout.ColorType, PassThrough::Yes));
    layout.ColorType = ImageColorType::RLE;
    // The finer axis sets the resolution, so neither loses detail: 200 by 100 dpi becomes 200 by
    // 200, with twice the lines.
    branch << CreateSquarePixelsPump(layout, std::max(layout.Resolution.X, layout.Resolution.Y));
    AddBilevelPageWriter(branch, layout, BilevelDraft::Lines);
}

// The last pass codes a black-and-white page that it filters or deskews, and one that it appends to the colour page.
void CDraftWriter::AddBilevelPageWriter(CPipe& pipe, const CPageLayout& layout, BilevelDraft draft)
{
    // Branches off at the very end of the pipe, so that what is measured is the page as it is
    // written.
    AddSkewMeasurementBranch(pipe, layout);
    if (draft == BilevelDraft::Lines)
        return m_run->AddWriter(pipe, m_draft.BilevelLines, layout);
    m_draft.Bilevel = NewTempFileBeside(m_target);
    m_run->AddWriter(pipe, CImageFile::Create(m_draft.Bilevel.Name(), layout, GetTiffEncoding(layout.ColorType)));
}

void CDraftWriter::AddPreviewBranch(CPipe& pipe, CPageLayout layout)
{
    if (!IsAskedFor(PrepareImageFlags::AddPreview))
        return;
    CPipe& branch = m_run->AddBranch(pipe);
    branch << CreatePreviewPump(layout, m_settings.PreviewSize);
    m_draft.Preview.Create(MorvelTempFilePrefix);
    const CPageEncoding encoding = GetFileFormatParameters(FileFormatCode::TiffGrayUncompressed);
    m_run->AddWriter(branch, CImageFile::Create(m_draft.Preview.Name(), layout, encoding));
}

// The measurement needs the height. A page without one is measured when it has been written.
void CDraftWriter::AddSkewMeasurementBranch(CPipe& pipe, const CPageLayout& layout)
{
    // The pointer stays valid only as long as m_run holds the pump.
    if (m_mustMeasure && layout.IsHeightKnown())
        m_measurement = &AddSkewMeasurementPump(m_run->AddBranch(pipe), layout);
}

CCalculateSkewPump& CDraftWriter::AddSkewMeasurementPump(CPipe& pipe, const CPageLayout& layout) const
{
    return pipe.Add(CreateCalculateSkewPump(layout, GetMeasuringFlags(GetParametersFlags(m_settings.Flags))));
}

CPreparedFileDraft CDraftWriter::Run()
{
    m_run->RunChecked();
    // The results are read before the reset below, which destroys the measurement pump along with
    // the run.
    if (m_measurement != nullptr)
        m_draft.Parameters = CreateImageParameters(*m_measurement, GetParametersFlags(m_settings.Flags));
    else if (m_mustMeasure)
        m_draft.Parameters = MeasureWrittenPage();
    m_run.reset();
    return std::move(m_draft);
}

CKestImageParameters CDraftWriter::MeasureWrittenPage() const
{
    CExportRun run;
    CPageLayout layout;
    // AddReader fills in the layout, by now with its height, so the measurement pump can be
    // created only after it.
    CPipe& pipe = run.AddReader(m_draft.Bilevel, m_draft.BilevelLines, layout);
    CCalculateSkewPump& measurement = AddSkewMeasurementPump(pipe, layout);
    run.RunAsserted();
    return CreateImageParameters(measurement, GetParametersFlags(m_settings.Flags));
}
