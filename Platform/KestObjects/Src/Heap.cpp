/*
 * Puts a header before each block that records the heap current on the allocating thread, so Free
 * needs only the pointer and works whichever heap is current by then. CHeapSwitcher sets that heap
 * for a scope and restores the previous one, so switchers must end in the reverse order of their
 * start. The list of a private heap's blocks has no lock, so two threads must not allocate or free
 * on the same private heap at once.
 */
#include "Heap.h"

#include "Errors.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace KestObjects {

namespace {

constexpr CError ERR_HEAP_NOT_EMPTY{"ERR_HEAP_NOT_EMPTY"};

// Null stands for the default heap, which is where every thread starts.
constinit thread_local CHeapManager* currentHeap = nullptr;
std::atomic<ptrdiff_t> heapCount = 0;
std::atomic<ptrdiff_t> blockCount = 0;

} // namespace

// Stands in front of every block. Only the blocks of a private heap are linked, so any thread may use the default heap.
struct alignas(std::max_align_t) CHeapBlock {
    CHeapManager* Heap;
    CHeapBlock* Older = nullptr;
    CHeapBlock* Newer = nullptr;

    explicit CHeapBlock(CHeapManager* heap)
        : Heap(heap)
    {
        blockCount.fetch_add(1, std::memory_order_relaxed);
        if (Heap == nullptr)
            return;
        // The newest block heads the list, and the destructor can unlink a block from any place in
        // it without a search.
        Older = std::exchange(Heap->m_newestBlock, this);
        if (Older != nullptr)
            Older->Newer = this;
    }

    ~CHeapBlock()
    {
        blockCount.fetch_sub(1, std::memory_order_relaxed);
        if (Heap == nullptr)
            return;
        (Newer != nullptr ? Newer->Older : Heap->m_newestBlock) = Older;
        if (Older != nullptr)
            Older->Newer = Newer;
    }
};

void CHeapManager::Create()
{
    Assert(!m_isCreated);
    m_isCreated = true;
    ++heapCount;
}

void CHeapManager::Destroy() noexcept
{
    // The exchange makes a second call, or one on a heap never created, do nothing.
    if (!std::exchange(m_isCreated, false))
        return;
    --heapCount;
    if (m_newestBlock == nullptr)
        return;

    // Free runs the header's destructor, which moves m_newestBlock to the next older block, so the
    // loop ends. Adding 1 steps over the header to the address that Free expects.
    while (m_newestBlock != nullptr)
        Free(m_newestBlock + 1);
    // The warning may allocate, and Allocate asserts that the current heap is created, which this
    // one no longer is.
    const CHeapSwitcher defaultHeap(nullptr);
    RunOrWarn([] { GenCheck(ERR_HEAP_NOT_EMPTY); });
}

CHeapSwitcher::CHeapSwitcher(CHeapManager* heap) noexcept
    : m_previousHeap(std::exchange(currentHeap, heap))
{
}

CHeapSwitcher::~CHeapSwitcher()
{
    currentHeap = m_previousHeap;
}

CHeapManager* CHeapSwitcher::GetCurrentHeap() noexcept
{
    return currentHeap;
}

void* Allocate(size_t bytes)
{
    CHeapManager* const heap = currentHeap;
    Assert(heap == nullptr || heap->IsCreated());
    // The bound keeps the sum from wrapping round to a small size. A request for 0 bytes still
    // gets a header, and so an address of its own.
    void* const memory = bytes <= PTRDIFF_MAX - sizeof(CHeapBlock) ? std::malloc(sizeof(CHeapBlock) + bytes) : nullptr;
    if (memory == nullptr)
        GenCheck(ERR_ALLOC);
    // The header's size is a multiple of the strictest standard alignment, so the memory after it
    // is aligned for any ordinary type.
    return new (memory) CHeapBlock(heap) + 1;
}

void Free(void* block) noexcept
{
    if (block == nullptr)
        return;
    CHeapBlock* const header = static_cast<CHeapBlock*>(block) - 1;
    header->~CHeapBlock();
    std::free(header);
}

CHeapManager* GetBlockHeap(const void* block) noexcept
{
    // Reads the header in front of the block, so the pointer must come from Allocate and must not
    // be null.
    return (static_cast<const CHeapBlock*>(block) - 1)->Heap;
}

CHeapStatistics GetHeapStatistics() noexcept
{
    return {heapCount, blockCount};
}

} // namespace KestObjects
