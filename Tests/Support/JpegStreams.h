#pragma once

#include "Pixels.h"

#include <cstdio>
#include <functional>

// It needs <cstdio> before it.
#include <jpeglib.h>

// Changes the library's defaults.
using CJpegOptions = std::function<void(jpeg_compress_struct&)>;

// A JPEG file as the bare library writes it, from samples of that colour space.
Bytes EncodeJpeg(CPixels page, J_COLOR_SPACE colorSpace, const CJpegOptions& setOptions);
