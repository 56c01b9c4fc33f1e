#include "GlobalMemory.h"

#include "HandleTable.h"

namespace {

struct CGlobalBlock : CHandleObject {
    using CHandleObject::CHandleObject;

    int LockCount = 0;
};

} // namespace

HGLOBAL GlobalAlloc(size_t bytes) noexcept
{
    try {
        return CHandleTable().Add(std::make_unique<CGlobalBlock>(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool GlobalFree(HGLOBAL block) noexcept
{
    CHandleTable table;
    const auto* found = table.Find<CGlobalBlock>(block);
    if (found == nullptr || found->LockCount > 0)
        return false;
    table.Remove(block);
    return true;
}

size_t GlobalSize(HGLOBAL block) noexcept
{
    const CHandleTable table;
    const auto* found = table.Find<CGlobalBlock>(block);
    return found != nullptr ? found->Bytes().size() : 0;
}

void* GlobalLock(HGLOBAL block) noexcept
{
    const CHandleTable table;
    auto* found = table.Find<CGlobalBlock>(block);
    if (found == nullptr || found->Bytes().empty())
        return nullptr;
    ++found->LockCount;
    return found->Bytes().data();
}

void GlobalUnlock(HGLOBAL block) noexcept
{
    const CHandleTable table;
    auto* found = table.Find<CGlobalBlock>(block);
    if (found != nullptr && found->LockCount > 0)
        --found->LockCount;
}

CGlobalLock::CGlobalLock(HGLOBAL block) noexcept
    : m_block(block)
{
    if (void* address = GlobalLock(block))
        m_bytes = {static_cast<uint8_t*>(address), GlobalSize(block)};
}

CGlobalLock::~CGlobalLock()
{
    if (!m_bytes.empty())
        GlobalUnlock(m_block);
}
