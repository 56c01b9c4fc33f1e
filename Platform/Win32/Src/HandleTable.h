#pragma once

#include "Handles.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>

// What a handle stands for: a block of bytes, all 0 at first, and whatever its kind knows about them.
class CHandleObject {
public:
    // Raises std::bad_alloc.
    explicit CHandleObject(size_t size);
    virtual ~CHandleObject() = default;

    std::span<uint8_t> Bytes() const { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<uint8_t, decltype(&std::free)> m_bytes;
    size_t m_size;
};

// Access to the one table of all handles. Other threads wait while it lives.
class CHandleTable {
public:
    CHandleTable();

    // Raises std::bad_alloc.
    HANDLE Add(std::unique_ptr<CHandleObject> object);
    void Remove(HANDLE handle);

    // Null unless the handle is alive and of that kind.
    template<class Object>
    Object* Find(HANDLE handle) const
    {
        return dynamic_cast<Object*>(FindObject(handle));
    }

private:
    CHandleObject* FindObject(HANDLE handle) const;

    std::scoped_lock<std::mutex> m_lock;
};
