#include "ImageHeapSwitcher.h"

#include "CountedHeap.h"

CHeapManager* ClientHeap = nullptr;

namespace {

constinit CCountedHeap ModuleHeap;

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
    ModuleHeap.AddUse();
}

void ReleaseModuleHeapUse() noexcept
{
    ModuleHeap.ReleaseUse();
}
