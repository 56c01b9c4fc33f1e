#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

// Calls convert(source, target) for each pixel. The output may lie over the input, which would keep the compiler from
// vectorizing the loop; so the pixels are read from a copy, a block at a time, that nothing else can point to.
template<size_t InputPixelBytes, size_t OutputPixelBytes, class Convert>
[[gnu::always_inline]] inline void ForEachPixel(std::span<const uint8_t> input, uint8_t* output, Convert convert)
{
    constexpr size_t BlockPixels = 1024;
    std::array<uint8_t, BlockPixels * InputPixelBytes> block;

    while (input.size() >= InputPixelBytes) {
        const size_t pixels = std::min(input.size() / InputPixelBytes, BlockPixels);
        std::memcpy(block.data(), input.data(), pixels * InputPixelBytes);
        for (size_t i = 0; i < pixels; ++i)
            convert(block.data() + i * InputPixelBytes, output + i * OutputPixelBytes);
        input = input.subspan(pixels * InputPixelBytes);
        output += pixels * OutputPixelBytes;
    }
}
