#pragma once

#include <cstddef>
#include <ostream>

// How much the process holds of everything that the component can lose. Equal counts before and after mean no leak.
struct CResourceCounts {
    ptrdiff_t PrivateHeaps = 0;
    ptrdiff_t HeapBlocks = 0;
    ptrdiff_t TempFiles = 0; // on disk and in memory
    ptrdiff_t Handles = 0;   // of bitmaps and global memory
    ptrdiff_t Descriptors = 0;

    static CResourceCounts Now();

    bool operator==(const CResourceCounts&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const CResourceCounts& counts);
