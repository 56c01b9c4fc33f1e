#pragma once

#include "Pixels.h"

#include <cstdio>
#include <functional>
#include <vector>

// It needs <cstdio> before it.
#include <jpeglib.h>

// Changes the library's defaults.
using CJpegOptions = std::function<void(jpeg_compress_struct&)>;

// The size and samples of a page to be coded.
struct CJpegFrame {
    int Width;
    int Height;
    int Channels;
    J_COLOR_SPACE ColorSpace;
};

// The samples of row y, which stay valid until the next row is asked for.
using CJpegRows = std::function<const uint8_t*(int y)>;

// A JPEG file as the bare library writes it, from rows that are asked for one at a time, so that no page need be held.
Bytes EncodeJpegRows(const CJpegFrame& frame, const CJpegOptions& setOptions, const CJpegRows& rowAt);

// A JPEG file as the bare library writes it, from samples of that colour space.
Bytes EncodeJpeg(CPixels page, J_COLOR_SPACE colorSpace, const CJpegOptions& setOptions);

// The scans of a grey stream, that many of them up to 127, each coding something finer than those before it: the DC,
// then each coefficient of the AC to its last bit but one, then each of them refined.
std::vector<jpeg_scan_info> EachCoefficientInTwoSteps(int scans);
