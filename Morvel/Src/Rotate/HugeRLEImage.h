#pragma once

#include "MemoryManagers.h"
#include "RLELine.h"

inline constexpr CError ERR_MORVL_HUGERLEIMAGE_OVERFLOW{"ERR_MORVL_HUGERLEIMAGE_OVERFLOW"};

// Run-length lines in one range of address space, which is committed as it fills. The lines never move.
class CHugeRLEImage : public CHeapObject {
public:
    // It starts without lines, with room for the given size.
    CHugeRLEImage(int width, int64_t sizeBytes, int64_t limitBytes);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    RLELine Lines() const { return reinterpret_cast<RLELine>(m_memory.Data()); }
    std::span<const uint8_t> Bytes() const;

    // Adds lines that the caller then writes at the place returned. Raises ERR_MORVL_HUGERLEIMAGE_OVERFLOW when they
    // would pass the limit.
    CRun* AddLines(int lineCount, int64_t bytes);

private:
    void Grow(int64_t neededBytes);

    CStackManager m_memory;
    int64_t m_limitBytes;
    int64_t m_sizeBytes;
    int64_t m_usedBytes = 0;
    int m_width;
    int m_height = 0;
};

// Line x of the result holds the rows in which column x of the source is black.
std::unique_ptr<CHugeRLEImage> TransposeToHugeRLE(const CHugeRLEImage& source);
