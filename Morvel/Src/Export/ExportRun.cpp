#include "ExportRun.h"

#include "StandardPumps.h"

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
    return AddPipe(*m_pipeLine).Append(pump, 1);
}

void CExportRun::AddWriter(CPipe& pipe, std::unique_ptr<CImageFile> page)
{
    pipe << m_pages.Add(std::move(page))->CreateWritePump();
}
