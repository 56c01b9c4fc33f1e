/*
 * Takes a snapshot of counters that span the process, and prints one in words.
 */
#include "ResourceCounts.h"

#include "FileSystem.h"
#include "Handles.h"

#include <filesystem>

CResourceCounts CResourceCounts::Now()
{
    const KestObjects::CHeapStatistics heaps = KestObjects::GetHeapStatistics();
    // Listing the folder opens a descriptor that is listed too. It adds one to each snapshot, so
    // it cancels out in a comparison.
    return {heaps.Heaps, heaps.Blocks, KestObjects::UnicodeTempFile::Count(), GetLiveHandleCount(),
            std::ranges::distance(std::filesystem::directory_iterator("/proc/self/fd"))};
}

std::ostream& operator<<(std::ostream& stream, const CResourceCounts& counts)
{
    return stream << counts.PrivateHeaps << " private heaps, " << counts.HeapBlocks << " blocks, " << counts.TempFiles
                  << " temporary files, " << counts.Handles << " handles, " << counts.Descriptors << " descriptors";
}
