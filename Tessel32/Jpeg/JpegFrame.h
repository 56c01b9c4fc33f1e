#pragma once

#include "Resolution.h"

// The coder takes and delivers "JPEG lines": luminance (0 is black) for one sample a pixel, and for three luminance, Cb
// and Cr, the last two offset by this much.
inline constexpr uint8_t JpegChromaOffset = 128;

// What a JPEG stream says of its page.
struct CJpegFrame {
    CSize Size;
    int SamplesPerPixel = 0;
    CResolution Resolution;

    int LineBytes() const { return Size.cx * SamplesPerPixel; }
};
