#include "ImageHeapSwitcher.h"

CHeapManager* ClientHeap = nullptr;

namespace {

constinit CHeapManager ModuleHeap;
int ModuleHeapUseCount = 0;

} // namespace

CImageHeapSwitcher::CImageHeapSwitcher()
    : m_previousHeap(CHeapSwitcher::GetCurrentHeap())
    , m_previousClientHeap(ClientHeap)
    , m_switcher(&ModuleHeap)
{
    AddModuleHeapUse();
    if (m_previousHeap != &ModuleHeap)
        ClientHeap = m_previousHeap;
}

// A callback may call us again from another heap, so the outer call gets its own client heap back.
CImageHeapSwitcher::~CImageHeapSwitcher()
{
    ClientHeap = m_previousClientHeap;
    ReleaseModuleHeapUse();
}

void AddModuleHeapUse()
{
    if (ModuleHeapUseCount == 0)
        ModuleHeap.Create();
    ++ModuleHeapUseCount;
}

void ReleaseModuleHeapUse() noexcept
{
    if (--ModuleHeapUseCount == 0)
        ModuleHeap.Destroy();
}

void ReportWarningOnDefaultHeap(const std::exception& failure) noexcept
{
    const CHeapSwitcher defaultHeap(nullptr);
    Warning(failure);
}
