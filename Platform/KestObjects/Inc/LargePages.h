#pragma once

#include <cstdint>
#include <span>

namespace KestObjects {

// For a block of many megabytes that is about to be filled whole: the system can supply it several times faster in
// large pages than in ordinary ones. It is free to ignore the wish.
void PreferLargePages(std::span<uint8_t> block) noexcept;

} // namespace KestObjects
