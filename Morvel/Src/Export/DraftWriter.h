#pragma once

#include "ExportRun.h"
#include "PreparedFileDraft.h"

// Lines of the types RLE, Gray8, RGB or YCC that are turned, mirrored and inverted as they should be.
struct CExportSource {
    std::unique_ptr<CPump> Pump;
    CPageLayout Layout;

    // Reads the same grey or colour lines again, where that is cheaper than keeping them for the last pass; else empty.
    CLinesSource ReadAgain;
};

// Reads a source once and writes the pages of a draft from it. The black-and-white copy, the preview and the
// measurement are branches of that one pass.
class CDraftWriter {
public:
    CDraftWriter(const CUnicodeString& target, const CExportSettings& settings);

    // One of these three is called, once.
    CPreparedFileDraft ExportBilevelPage(CExportSource source);
    CPreparedFileDraft ExportColorPage(CExportSource source);
    CPreparedFileDraft ExportPagePair(CExportSource bilevel, CExportSource color);

private:
    // Where the first pass leaves the black-and-white page: coded in a file, or as its lines for the last pass to code.
    enum class BilevelDraft { File, Lines };

    bool IsAskedFor(PrepareImageFlags flags) const { return HasAny(m_settings.Flags, flags); }

    void AddColorPageWriter(CPipe& pipe, CPageLayout layout, CLinesSource readAgain = {});
    void AddBinarizedCopyBranch(CPipe& pipe, CPageLayout layout);
    void AddBilevelPageWriter(CPipe& pipe, const CPageLayout& layout, BilevelDraft draft);
    void AddPreviewBranch(CPipe& pipe, CPageLayout layout);
    void AddSkewMeasurementBranch(CPipe& pipe, const CPageLayout& layout);
    CCalculateSkewPump& AddSkewMeasurementPump(CPipe& pipe, const CPageLayout& layout) const;

    CPreparedFileDraft Run();
    CKestImageParameters MeasureWrittenPage() const;

    const CUnicodeString& m_target;
    const CExportSettings& m_settings;
    bool m_mustMeasure;
    CPreparedFileDraft m_draft;
    std::optional<CExportRun> m_run{std::in_place};
    CCalculateSkewPump* m_measurement = nullptr; // within the run
};
