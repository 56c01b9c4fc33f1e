#pragma once

#include <cstdint>
#include <span>

namespace KestObjects {

// Of x86-64, and of arm64 with pages of 4 KiB.
inline constexpr size_t LargePageBytes = 2 << 20;

// For a block of many megabytes that is about to be filled whole: the system can supply it several times faster in
// large pages than in ordinary ones. It is free to ignore the wish.
void PreferLargePages(std::span<uint8_t> block) noexcept;

} // namespace KestObjects
