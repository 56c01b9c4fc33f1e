#include "PreparedFileDraft.h"

#include "ExportPumps.h"
#include "ExportRun.h"
#include "FileFormats.h"
#include "FileSystem.h"
#include "PumpFactories.h"
#include "RLESkewCorrector.h"

namespace {

// What is still to be done to the pages of a draft.
struct CCorrections {
    int DustArea = 0;
    bool HasExtraFilter = false;
    rational Tangent;
    int LongestLine = 0;

    bool IsDeskewing() const { return Tangent != 0; }
    bool RemovesDustOrDeskews() const { return DustArea > 0 || IsDeskewing(); }
};

// CImageFile::Create or CImageFile::AppendToTiff.
using CPageStarter = decltype(&CImageFile::Create);

// What will be corrected is no longer true of the page, so it leaves the record.
CCorrections TakeCorrections(CPreparedFileDraft& draft, PrepareImageFlags flags)
{
    CKestImageParameters& parameters = draft.Parameters;
    CCorrections corrections{.HasExtraFilter = HasAll(flags, PrepareImageFlags::ExtraFilter),
                             .Tangent = 0,
                             .LongestLine = parameters.LongestLine};
    if (HasAll(flags, PrepareImageFlags::FilterDust) && parameters.DustArea > 0)
        corrections.DustArea = std::exchange(parameters.DustArea, 0);
    if (HasAll(flags, PrepareImageFlags::Deskew) && parameters.Tangent != 0) {
        // All pages turn by as much as the black-and-white one can.
        const CSize size = !draft.BilevelLines.IsEmpty() ? draft.BilevelLines.Layout().Size()
                                                         : CImageFile::Open(draft.Bilevel.Name())->Layout().Size();
        corrections.Tangent =
            GetRLESkewCorrectionTangent(std::exchange(parameters.Tangent, 0), size, parameters.LongestLine);
    }
    return corrections;
}

void WriteCorrectedBilevelPage(const CPreparedFileDraft& draft, const CCorrections& corrections, CPageStarter startPage,
                               const CTempFile& file)
{
    CExportRun run;
    CPageLayout layout;
    CPipe& pipe = run.AddReader(draft.Bilevel, draft.BilevelLines, layout);
    pipe << CreateDustFilterPump(layout, corrections.DustArea);
    if (corrections.HasExtraFilter)
        pipe << CreateNullFilterPump(layout);
    pipe << CreateSkewCorrectionPump(layout, corrections.Tangent, corrections.LongestLine);
    run.AddWriter(pipe, startPage(file.Name(), layout, GetTiffEncoding(layout.ColorType)));
    run.RunAsserted();
}

// As a TIFF page gives it. Less than one dot is kept as it is.
rational InWholeDots(rational dotsPerInch)
{
    const int64_t dots = RoundToWholeDots(dotsPerInch.Numerator(), dotsPerInch.Denominator());
    return dots >= 1 ? rational(dots) : dotsPerInch;
}

// Deskewing takes the page as a TIFF page would give it, with its resolution in whole dots. A page that is only coded
// keeps its own.
void AppendDeskewedPage(const CPreparedFileDraft& draft, rational tangent, const CTempFile& file)
{
    CExportRun run;
    CPageLayout layout;
    CPipe& pipe = run.AddReader(draft.Color, draft.ColorLines, layout);
    if (tangent != 0)
        layout.Resolution = {InWholeDots(layout.Resolution.X), InWholeDots(layout.Resolution.Y)};
    pipe << CreateSkewCorrectionPump(layout, tangent, CKestImageParameters::UnknownLongestLine);
    run.AddWriter(pipe, CImageFile::AppendToTiff(file.Name(), layout, GetTiffEncoding(layout.ColorType)));
    run.RunAsserted();
}

// The draft's preview of a stream may not fit yet, as it was scaled before the height was known, and a deskewed one no
// longer does, as straightening a page makes it larger. So it is fitted once it is straight.
void AppendPreviewPage(const CTempFile& source, CSize previewSize, rational tangent, const CTempFile& file)
{
    const auto page = CImageFile::Open(source.Name());
    CPageLayout layout = page->Layout();
    CExportRun run;
    CPipe& pipe = run.AddSource(page->CreateReadPipe());
    pipe << CreateSkewCorrectionPump(layout, tangent, CKestImageParameters::UnknownLongestLine);
    pipe << CreatePreviewPump(layout, previewSize);
    run.AddWriter(pipe, CImageFile::AppendToTiff(file.Name(), layout, page->Encoding()));
    run.RunAsserted();
}

void PutBilevelPageFirst(const CTempFile& file)
{
    constexpr int BilevelPageIndex = 1;
    if (!CImageFile::Open(file.Name())->SwapPageWithFirst(BilevelPageIndex))
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
}

// Gives the corrected main pages in one file, the black-and-white one first. A page that is coded already and stays as
// it is keeps its file, which saves time and, for JPEG, a second loss of quality.
CTempFile PostProcessFile(CPreparedFileDraft& draft, const CCorrections& corrections, const CUnicodeString& target)
{
    const bool hasColorPage = !draft.Color.IsEmpty() || !draft.ColorLines.IsEmpty();
    if (!hasColorPage && draft.BilevelLines.IsEmpty() && !corrections.RemovesDustOrDeskews())
        return std::move(draft.Bilevel);

    if (hasColorPage && draft.ColorLines.IsEmpty() && !corrections.IsDeskewing()) {
        WriteCorrectedBilevelPage(draft, corrections, CImageFile::AppendToTiff, draft.Color);
        PutBilevelPageFirst(draft.Color);
        return std::move(draft.Color);
    }

    CTempFile file = NewTempFileBeside(target);
    WriteCorrectedBilevelPage(draft, corrections, CImageFile::Create, file);
    if (hasColorPage)
        AppendDeskewedPage(draft, corrections.Tangent, file);
    return file;
}

} // namespace

CTempFile NewTempFileBeside(const CUnicodeString& target)
{
    CTempFile file;
    file.CreateBeside(target, MorvelTempFilePrefix);
    return file;
}

void FinishPreparedFile(CPreparedFileDraft draft, const CUnicodeString& target, const CExportSettings& settings)
{
    const CCorrections corrections = TakeCorrections(draft, settings.Flags);
    CTempFile file = PostProcessFile(draft, corrections, target);
    if (!draft.Preview.IsEmpty()) {
        AppendPreviewPage(draft.Preview, settings.PreviewSize, corrections.Tangent, file);
        MarkPreviewPage(file.Name());
    }
    WritePrivateTiffTags(file.Name(), draft.Parameters, settings.Source ? &*settings.Source : nullptr);
    file.MakePermanent(target);
}
