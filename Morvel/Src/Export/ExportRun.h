#pragma once

#include "DraftLines.h"
#include "ImageFile.h"
#include "PipeLines.h"

// One pass of an export: a pipeline, together with the pages that it writes.
class CExportRun {
public:
    // Each gives a new pipe: one that the source fills, a copy of what passes the end of a pipe, and the second output
    // of a pump.
    CPipe& AddSource(std::unique_ptr<CPump> source);
    CPipe& AddBranch(CPipe& pipe);
    CPipe& AddSecondOutput(CPump& pump);

    // Ends a pipe in a new page.
    void AddWriter(CPipe& pipe, std::unique_ptr<CImageFile> page);

    // Ends a pipe in lines that are kept as they come.
    void AddWriter(CPipe& pipe, CDraftLines& lines, const CPageLayout& layout);

    // Gives a new pipe that reads a page that the export has written: the lines, unless they are empty, else the
    // file's first page. The layout becomes that of the page.
    CPipe& AddReader(const CTempFile& file, const CDraftLines& lines, CPageLayout& layout);

    // The first is for lines from outside, the second for those of the export's own files.
    void RunChecked() { RunAndCheckPipeLine(*m_pipeLine); }
    void RunAsserted() { RunAndAssertPipeLine(*m_pipeLine); }

private:
    CArray<std::unique_ptr<CImageFile>> m_pages; // they outlive their pumps
    std::unique_ptr<CPipeLine> m_pipeLine = NewPipeLine();
};
