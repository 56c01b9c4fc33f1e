#pragma once

// Blocks of memory behind handles, in which a host hands over packed bitmaps.

#include "Handles.h"

#include <cstddef>
#include <cstdint>
#include <span>

using HGLOBAL = HANDLE;

// The block is filled with zeros. Null when the memory cannot be had.
HGLOBAL GlobalAlloc(size_t bytes) noexcept;

// False for a handle that is not a block's, and for a block that is locked.
bool GlobalFree(HGLOBAL block) noexcept;

// 0 for a handle that is not a block's.
size_t GlobalSize(HGLOBAL block) noexcept;

// Locks are counted. Null for a handle that is not a block's, and for a block of no bytes.
void* GlobalLock(HGLOBAL block) noexcept;
void GlobalUnlock(HGLOBAL block) noexcept;

// Keeps a block locked while it lives.
class CGlobalLock {
public:
    explicit CGlobalLock(HGLOBAL block) noexcept;
    CGlobalLock(const CGlobalLock&) = delete;
    CGlobalLock& operator=(const CGlobalLock&) = delete;
    ~CGlobalLock();

    // Empty when the block could not be locked.
    std::span<uint8_t> Bytes() const { return m_bytes; }

private:
    HGLOBAL m_block;
    std::span<uint8_t> m_bytes;
};
