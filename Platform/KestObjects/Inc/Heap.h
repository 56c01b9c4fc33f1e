#pragma once

#include <cstddef>

namespace KestObjects {

struct CHeapBlock;

// A private heap. It exists between Create and Destroy, and one thread uses it at a time.
class CHeapManager {
public:
    constexpr CHeapManager() = default;
    CHeapManager(const CHeapManager&) = delete;
    CHeapManager& operator=(const CHeapManager&) = delete;

    void Create();

    // Frees the blocks that are left as well, with a warning: someone has lost them or will miss them.
    void Destroy() noexcept;

    bool IsCreated() const { return m_isCreated; }

private:
    friend struct CHeapBlock;

    CHeapBlock* m_newestBlock = nullptr;
    bool m_isCreated = false;
};

// Makes a heap the thread's current one for a scope. Null stands for the default heap.
class CHeapSwitcher {
public:
    explicit CHeapSwitcher(CHeapManager* heap) noexcept;
    CHeapSwitcher(const CHeapSwitcher&) = delete;
    CHeapSwitcher& operator=(const CHeapSwitcher&) = delete;
    ~CHeapSwitcher();

    static CHeapManager* GetCurrentHeap() noexcept;

private:
    CHeapManager* m_previousHeap;
};

// An uninitialized block on the current heap, aligned like one from malloc. Raises ERR_ALLOC.
[[nodiscard]] void* Allocate(size_t bytes);

// Returns a block to the heap it came from, whichever heap is current. Null is ignored.
void Free(void* block) noexcept;

// The heap of a block; null for the default heap.
CHeapManager* GetBlockHeap(const void* block) noexcept;

struct CHeapStatistics {
    ptrdiff_t Heaps = 0;  // private heaps that exist
    ptrdiff_t Blocks = 0; // on all heaps, the default one included

    bool operator==(const CHeapStatistics&) const = default;
};

CHeapStatistics GetHeapStatistics() noexcept;

// The base of the classes whose objects are made on the current heap.
class CHeapObject {
public:
    static void* operator new(size_t bytes) { return Allocate(bytes); }
    static void operator delete(void* object) noexcept { Free(object); }
};

// Puts a standard container on the current heap.
template<class T>
struct CHeapAllocator {
    using value_type = T;

    CHeapAllocator() = default;

    template<class Other>
    CHeapAllocator(const CHeapAllocator<Other>&) noexcept
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
    void deallocate(T* elements, size_t) noexcept { Free(elements); }
    bool operator==(const CHeapAllocator&) const = default;
};

} // namespace KestObjects
