#pragma once

#include "PageLayout.h"

// What stretch and zoom work on between lines of two of the types RLE, Gray8, RGB and YCC: RGB when both are RGB, YCC
// for any other two colour types, and darkness as soon as one side has no colour.
class CScaleChannels {
public:
    // A pixel of a run-length line becomes black when more than one part in so many of it is black.
    static constexpr int BlackShareDivisor = 4;
    static constexpr int BlackDarkness = 255;

    CScaleChannels(ImageColorType from, ImageColorType to);

    ImageColorType From() const { return m_from; }
    ImageColorType To() const { return m_to; }
    ImageColorType WorkingType() const { return m_workingType; }

    // An input line as a row of the working type. The row is good as long as the line, and until the next call.
    std::span<const uint8_t> ToWorking(std::span<const uint8_t> line, int width);

    // A row of the working type as an output line of any type but RLE.
    void FromWorking(std::span<const uint8_t> row, uint8_t* output) const;

private:
    ImageColorType m_from;
    ImageColorType m_to;
    ImageColorType m_workingType;
    CArray<uint8_t> m_row;
};
