/*
 * Advises the kernel to use huge pages for the aligned whole large pages within a block; blocks
 * too small for one are skipped, and a refusal is ignored.
 */
#include "LargePages.h"

#include <memory>
#include <sys/mman.h>

namespace KestObjects {

void PreferLargePages(std::span<uint8_t> block) noexcept
{
    void* firstPage = block.data();
    size_t bytes = block.size();
    if (std::align(LargePageBytes, LargePageBytes, firstPage, bytes) != nullptr)
        madvise(firstPage, bytes - bytes % LargePageBytes, MADV_HUGEPAGE);
}

} // namespace KestObjects
