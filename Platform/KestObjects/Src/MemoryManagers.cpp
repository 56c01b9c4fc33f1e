/*
 * Provides the memory behind two allocators. CStackManager reserves one address range up front and
 * makes it usable from the start as it is needed, so its data never moves. CBlockManager cuts
 * large chunks into blocks of one size.
 */
#include "MemoryManagers.h"

#include <sys/mman.h>

namespace KestObjects {

namespace {

// A multiple of the page size of every system we run on.
constexpr size_t CommitStepBytes = 0x10000;

constexpr size_t ChunkBytes = 0x8000;

// With a unit of 65536, 70000 becomes 131072, while 65536 stays as it is.
size_t RoundUpTo(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

} // namespace

CStackManager::CStackManager(size_t reservedBytes)
    : m_reservedBytes(RoundUpTo(reservedBytes, CommitStepBytes))
{
    // PROT_NONE claims addresses only; touching them before Commit faults.
    void* const range = mmap(nullptr, m_reservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (range == MAP_FAILED)
        GenCheck(ERR_ALLOC);
    m_data = static_cast<std::byte*>(range);
}

CStackManager::~CStackManager()
{
    munmap(m_data, m_reservedBytes);
}

void CStackManager::Commit(size_t bytes)
{
    if (bytes <= m_committedBytes)
        return;
    const size_t committedBytes = RoundUpTo(bytes, CommitStepBytes);
    // The size is tested first, so mprotect never reaches past the range. The rounded size cannot
    // either, as the reservation was rounded to the same step.
    if (bytes > m_reservedBytes || mprotect(m_data, committedBytes, PROT_READ | PROT_WRITE) != 0)
        GenCheck(ERR_ALLOC);
    m_committedBytes = committedBytes;
}

// A free block holds a CFreeBlock in its own bytes, so even a request for 1 byte is rounded up to
// the size of one.
CBlockManager::CBlockManager(size_t blockBytes)
    : m_blockBytes(RoundUpTo(blockBytes, sizeof(CFreeBlock)))
{
    Assert(blockBytes > 0);
}

void CBlockManager::AddChunk()
{
    // The chunk must divide evenly into blocks: for 48 bytes, 32768 is rounded up to 32784, which
    // makes 683 blocks.
    const size_t bytes = RoundUpTo(ChunkBytes, m_blockBytes);
    std::byte* const chunk = m_chunks.Add(CArray<std::byte>(bytes)).Data();
    // Hands each block to Free, from the last down to the first, and ends exactly at 0 because of
    // that rounding.
    for (size_t end = bytes; end > 0; end -= m_blockBytes)
        Free(chunk + end - m_blockBytes);
}

} // namespace KestObjects
