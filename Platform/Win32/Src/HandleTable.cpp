#include "HandleTable.h"

#include <algorithm>
#include <map>

namespace {

struct CHandles {
    std::mutex Mutex;
    std::map<HANDLE, std::unique_ptr<CHandleObject>> Objects;
    uintptr_t LastValue = 0;
};

// This library is loaded before its users, so their static objects can still delete handles as they are destroyed.
CHandles handles;

} // namespace

// Pages that calloc maps afresh are not touched until they are used.
CHandleObject::CHandleObject(size_t size)
    : m_bytes(static_cast<uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1)), &std::free)
    , m_size(size)
{
    if (m_bytes == nullptr)
        throw std::bad_alloc();
}

CHandleTable::CHandleTable()
    : m_lock(handles.Mutex)
{
}

HANDLE CHandleTable::Add(std::unique_ptr<CHandleObject> object)
{
    handles.LastValue += alignof(std::max_align_t);
    const auto handle = reinterpret_cast<HANDLE>(handles.LastValue);
    handles.Objects.emplace(handle, std::move(object));
    return handle;
}

void CHandleTable::Remove(HANDLE handle)
{
    handles.Objects.erase(handle);
}

CHandleObject* CHandleTable::FindObject(HANDLE handle) const
{
    const auto found = handles.Objects.find(handle);
    return found != handles.Objects.end() ? found->second.get() : nullptr;
}

int GetLiveHandleCount()
{
    const std::scoped_lock lock(handles.Mutex);
    return static_cast<int>(handles.Objects.size());
}
