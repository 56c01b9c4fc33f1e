#pragma once

#include "Heap.h"

#include <cstdarg>
#include <string>
#include <string_view>

namespace KestObjects {

// A string on the current heap. A copy shares nothing with its source, so it may outlive the source's heap.
template<class Char>
using CHeapString = std::basic_string<Char, std::char_traits<Char>, CHeapAllocator<Char>>;

using CStringExt = CHeapString<char>;
using CUnicodeString = CHeapString<char16_t>;

[[gnu::format(printf, 1, 2)]] CStringExt Format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] CStringExt FormatList(const char* format, va_list arguments);

// Conversions between UTF-16 and UTF-8. A byte that is not UTF-8 travels as a lone surrogate and comes back as it
// was, so every name on disk can be spelled.
CUnicodeString ToUnicode(std::string_view text);
std::string ToUtf8(std::u16string_view text);

} // namespace KestObjects
