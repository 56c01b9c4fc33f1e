/*
 * Puts together the pipes of one pass and owns the pages they read or write. Writers guard lines
 * of unknown height with a check ahead of the write pump, so a bad count stops the run.
 */
#include "ExportRun.h"

#include "HeightCheckPump.h"
#include "StandardPumps.h"

namespace {

// Null when the height is known, as there is nothing to check. Run-length lines differ in size, so
// their check gets no byte count.
std::unique_ptr<CPump> CreateHeightCheckPump(const CPageLayout& layout)
{
    if (layout.IsHeightKnown())
        return nullptr;
    if (layout.ColorType == ImageColorType::RLE)
        return std::make_unique<CHeightCheckPump>();
    return std::make_unique<CHeightCheckPump>(GetRowBytes(layout.ColorType, layout.Width));
}

} // namespace

CPipe& CExportRun::AddSource(std::unique_ptr<CPump> source)
{
    return AddPipe(*m_pipeLine) << std::move(source);
}

CPipe& CExportRun::AddBranch(CPipe& pipe)
{
    return AddSecondOutput(pipe.Emplace<CBranchPump>());
}

CPipe& CExportRun::AddSecondOutput(CPump& pump)
{
    // Outputs count from 0, and output 0 carries on in the pump's own pipe.
    return AddPipe(*m_pipeLine).Append(pump, 1);
}

void CExportRun::AddWriter(CPipe& pipe, std::unique_ptr<CImageFile> page)
{
    pipe << CreateHeightCheckPump(page->Layout());
    pipe << m_pages.Add(std::move(page))->CreateWritePump();
}

void CExportRun::AddWriter(CPipe& pipe, CDraftLines& lines, const CPageLayout& layout)
{
    pipe << CreateHeightCheckPump(layout);
    pipe << lines.CreateWritePump(layout);
}

CPipe& CExportRun::AddReader(const CTempFile& file, const CDraftLines& lines, CPageLayout& layout)
{
    if (!lines.IsEmpty()) {
        layout = lines.Layout();
        return AddSource(lines.CreateReadPump());
    }
    // Kept in m_pages, since the page must outlive the pipe that reads it.
    const CImageFile& page = *m_pages.Add(CImageFile::Open(file.Name()));
    layout = page.Layout();
    return AddSource(page.CreateReadPipe());
}
