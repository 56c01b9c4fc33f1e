/*
 * Answers the library's memory calls from pools, each of which free_pool empties as a whole.
 * Arrays of a whole page are at first only requested; RealizeVirtualArrays then shares out the
 * remaining memory as windows, and only after that can their rows be accessed. The callbacks find
 * the object through the codec's mem pointer, so Install has to come first.
 */
#include "JpegMemoryManager.h"

#include "Arithmetic.h"
#include "JpegVirtualArray.h"

#include <jerror.h>

namespace {

// The memory that the library is given: its own blocks first, and what they leave for the windows of the arrays of a
// whole page, each a window of one access at least. The rest of those arrays lies in temporary files.
constexpr long LibraryMemoryBytes = 1'000'000;

// The library's vector code wants its blocks aligned, and touches up to two vectors beyond the last sample of a row.
constexpr int VectorBytes = 32;
constexpr int RowPaddingBytes = 2 * VectorBytes;

// Multiples of 64 keep every row as well aligned as the first: 100 samples of one byte take 128
// bytes.
template<class Element>
int64_t PaddedRowBytes(int64_t rowElements)
{
    return RoundUp(rowElements * int64_t{sizeof(Element)}, RowPaddingBytes);
}

template<class Element, class Handle>
Element** AccessVirtualArray(j_common_ptr codec, Handle array, JDIMENSION firstRow, JDIMENSION rowCount,
                             boolean willChange)
{
    uint8_t** const rows = reinterpret_cast<CJpegVirtualArray*>(array)->Access(firstRow, rowCount, willChange);
    if (rows == nullptr)
        ERREXIT(codec, JERR_BAD_VIRTUAL_ACCESS);
    return reinterpret_cast<Element**>(rows);
}

} // namespace

CJpegMemoryManager::CJpegMemoryManager()
    : jpeg_memory_mgr{}
{
    alloc_small = [](j_common_ptr codec, int pool, size_t bytes) {
        return Of(codec).AllocateBlock(pool, static_cast<int64_t>(bytes));
    };
    alloc_large = alloc_small;
    alloc_sarray = [](j_common_ptr codec, int pool, JDIMENSION samples, JDIMENSION rowCount) {
        return Of(codec).AllocateRows<JSAMPLE>(pool, samples, rowCount);
    };
    alloc_barray = [](j_common_ptr codec, int pool, JDIMENSION blocks, JDIMENSION rowCount) {
        return Of(codec).AllocateRows<JBLOCK>(pool, blocks, rowCount);
    };
    request_virt_sarray = RequestVirtualArray<JSAMPLE, jvirt_sarray_ptr>;
    request_virt_barray = RequestVirtualArray<JBLOCK, jvirt_barray_ptr>;
    realize_virt_arrays = [](j_common_ptr codec) { Of(codec).RealizeVirtualArrays(); };
    access_virt_sarray = AccessVirtualArray<JSAMPLE, jvirt_sarray_ptr>;
    access_virt_barray = AccessVirtualArray<JBLOCK, jvirt_barray_ptr>;
    // An empty pool replaces the old one, so its blocks, the arrays whose windows lie in them, and
    // its byte count go together.
    free_pool = [](j_common_ptr codec, int pool) { Of(codec).Pool(pool) = {}; };
    self_destruct = [](j_common_ptr codec) {
        // The library's own manager expects to find itself in mem, so it is put back before it
        // frees itself and the blocks it gave out.
        codec->mem = Of(codec).m_libraryManager;
        codec->mem->self_destruct(codec);
    };
    max_memory_to_use = LibraryMemoryBytes;
    max_alloc_chunk = std::numeric_limits<int32_t>::max();
}

CJpegMemoryManager::~CJpegMemoryManager() = default;

void CJpegMemoryManager::Install(j_common_ptr codec) noexcept
{
    m_libraryManager = std::exchange(codec->mem, this);
}

CJpegMemoryManager& CJpegMemoryManager::Of(j_common_ptr codec)
{
    return *static_cast<CJpegMemoryManager*>(codec->mem);
}

CJpegMemoryManager::CPool& CJpegMemoryManager::Pool(int pool)
{
    Assert(pool >= 0 && pool < JPOOL_NUMPOOLS);
    return m_pools[pool];
}

void* CJpegMemoryManager::AllocateBlock(int pool, int64_t bytes)
{
    // Aligning skips at most 31 bytes, so a request for 100 takes 196 and keeps at least 65 spare
    // behind it.
    CArray<uint8_t>& block = Pool(pool).Blocks.Add(CArray<uint8_t>(VectorBytes + bytes + RowPaddingBytes));
    Pool(pool).Bytes += block.Size();
    void* start = block.Data();
    size_t space = block.Size();
    return std::align(VectorBytes, bytes, start, space);
}

template<class Element>
Element** CJpegMemoryManager::AllocateRows(int pool, int64_t rowElements, int64_t rowCount)
{
    const int64_t rowBytes = PaddedRowBytes<Element>(rowElements);
    auto* const rows = static_cast<Element**>(AllocateBlock(pool, rowCount * int64_t{sizeof(Element*)}));
    // All rows lie in one block without gaps, which lets a CJpegVirtualArray load and store its
    // window in a single transfer.
    auto* const bytes = static_cast<uint8_t*>(AllocateBlock(pool, rowCount * rowBytes));
    for (int64_t row = 0; row < rowCount; ++row)
        rows[row] = reinterpret_cast<Element*>(bytes + row * rowBytes);
    return rows;
}

template<class Element, class Handle>
Handle CJpegMemoryManager::RequestVirtualArray(j_common_ptr codec, int pool, boolean, JDIMENSION rowElements,
                                               JDIMENSION rowCount, JDIMENSION maxAccessRows)
{
    Assert(pool == JPOOL_IMAGE);
    auto array = std::make_unique<CJpegVirtualArray>(PaddedRowBytes<Element>(rowElements), rowCount, maxAccessRows);
    return reinterpret_cast<Handle>(Of(codec).Pool(pool).VirtualArrays.Add(std::move(array)).get());
}

// The arrays share what is left below the limit: each window holds the same number of accesses, and one at least.
void CJpegMemoryManager::RealizeVirtualArrays()
{
    const auto& arrays = Pool(JPOOL_IMAGE).VirtualArrays;
    int64_t accessBytes = 0;
    for (const auto& array : arrays)
        accessBytes += array->MaxAccessRows() * array->RowBytes();
    if (accessBytes == 0)
        return;

    // Taken before the loop, since each window then adds to the pool's bytes. With 200,000 bytes
    // in use and accesses of 40,000 bytes in all, 800,000 are left and each window gets 20
    // accesses; a negative remainder still gives one.
    const int64_t availableBytes = max_memory_to_use - Pool(JPOOL_PERMANENT).Bytes - Pool(JPOOL_IMAGE).Bytes;
    const int64_t accesses = std::max<int64_t>(availableBytes / accessBytes, 1);
    for (const auto& array : arrays) {
        // A new window would be filled from the temporary file or with zeros, and lose changed
        // rows that only the old one holds.
        if (array->HasWindow())
            continue;
        const int64_t windowRows = std::min<int64_t>(accesses * array->MaxAccessRows(), array->RowCount());
        // RowBytes is padded already and padding it again changes nothing, so the rows lie exactly
        // as far apart as the array assumes.
        uint8_t** const rows = AllocateRows<uint8_t>(JPOOL_IMAGE, array->RowBytes(), windowRows);
        array->SetWindow({rows, rows + windowRows});
    }
}
