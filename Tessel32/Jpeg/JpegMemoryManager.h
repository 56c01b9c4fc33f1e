#pragma once

#include "Common.h"
#include "JpegLibrary.h"

#include <array>

class CJpegVirtualArray;

// Gives the library its memory from the current heap. The arrays of a whole page, which a progressive stream needs, go
// to temporary files beyond about a megabyte; the library's own manager has no such store.
class CJpegMemoryManager : public jpeg_memory_mgr {
public:
    CJpegMemoryManager();
    ~CJpegMemoryManager();

    // Stands in front of the manager of a new compressor or decompressor, which keeps the few blocks that it has given
    // out, until that is destroyed.
    void Install(j_common_ptr codec) noexcept;

private:
    struct CPool {
        CArray<CArray<uint8_t>> Blocks;
        CArray<std::unique_ptr<CJpegVirtualArray>> VirtualArrays;
        int64_t Bytes = 0;
    };

    static CJpegMemoryManager& Of(j_common_ptr codec);

    CPool& Pool(int pool);
    void* AllocateBlock(int pool, int64_t bytes);

    template<class Element>
    Element** AllocateRows(int pool, int64_t rowElements, int64_t rowCount);

    template<class Element, class Handle>
    static Handle RequestVirtualArray(j_common_ptr codec, int pool, boolean, JDIMENSION rowElements,
                                      JDIMENSION rowCount, JDIMENSION maxAccessRows);
    void RealizeVirtualArrays();

    std::array<CPool, JPOOL_NUMPOOLS> m_pools;
    jpeg_memory_mgr* m_libraryManager = nullptr;
};
