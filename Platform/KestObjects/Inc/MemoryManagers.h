#pragma once

#include "Array.h"

#include <cstddef>

namespace KestObjects {

// A range of address space that is committed from its start as it is needed, so that it grows without moving.
class CStackManager {
public:
    // Both the reservation and Commit raise ERR_ALLOC.
    explicit CStackManager(size_t reservedBytes);
    CStackManager(const CStackManager&) = delete;
    CStackManager& operator=(const CStackManager&) = delete;
    ~CStackManager();

    std::byte* Data() const { return m_data; }

    // Makes the first bytes of the range usable; they start as zeros.
    void Commit(size_t bytes);

private:
    std::byte* m_data = nullptr;
    size_t m_reservedBytes;
    size_t m_committedBytes = 0;
};

// A pool of blocks of one size. It grows without limit on the current heap, reuses freed blocks, and frees all its
// blocks when it is destroyed.
class CBlockManager {
public:
    explicit CBlockManager(size_t blockBytes);

    // Uninitialized, and aligned for a pointer.
    void* Allocate()
    {
        if (m_firstFreeBlock == nullptr) [[unlikely]]
            AddChunk();
        return std::exchange(m_firstFreeBlock, m_firstFreeBlock->Next);
    }

    void Free(void* block) noexcept { m_firstFreeBlock = ::new (block) CFreeBlock{m_firstFreeBlock}; }

private:
    struct CFreeBlock {
        CFreeBlock* Next;
    };

    void AddChunk();

    size_t m_blockBytes;
    CArray<CArray<std::byte>> m_chunks;
    CFreeBlock* m_firstFreeBlock = nullptr;
};

} // namespace KestObjects
