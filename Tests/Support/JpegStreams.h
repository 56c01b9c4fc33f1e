#pragma once

#include "Pixels.h"

#include <cstdio>
#include <functional>
#include <optional>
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

// Hands the compressor its data, as rows or as coefficients, starting it as that requires.
using CJpegWriter = std::function<void(jpeg_compress_struct&)>;

// A JPEG file as the bare library writes it, with the data that the writer hands it.
Bytes EncodeJpegStream(const CJpegFrame& frame, const CJpegOptions& setOptions, const CJpegWriter& writeData);

// A JPEG file as the bare library writes it, from rows that are asked for one at a time, so that no page need be held.
Bytes EncodeJpegRows(const CJpegFrame& frame, const CJpegOptions& setOptions, const CJpegRows& rowAt);

// A JPEG file as the bare library writes it, from samples of that colour space.
Bytes EncodeJpeg(CPixels page, J_COLOR_SPACE colorSpace, const CJpegOptions& setOptions);

// The page as the bare library decodes it, in the colour space of its stream or in another, and reduced by that
// denominator.
CPixels DecodeJpeg(const Bytes& file, std::optional<J_COLOR_SPACE> colorSpace = std::nullopt, int scaleDenominator = 1);

// The code of the marker that begins a scan. Every marker is the byte 0xFF and a code.
inline constexpr uint8_t ScanMarker = 0xDA;

// Where the first marker of that code stands, or the size of the stream where it has none. The bytes are searched, so
// no segment before it may hold the two.
size_t FindMarker(const Bytes& stream, uint8_t code);

// Behind the header of the first scan.
size_t FindCodedData(const Bytes& stream);

// The stream with a frame that claims a page of that size, of which its data codes only the first rows. The segments
// before the frame are passed by their lengths.
Bytes WithPageSize(Bytes stream, int width, int height);

// The scans of a grey stream, that many of them up to 127, each coding something finer than those before it: the DC,
// then each coefficient of the AC to its last bit but one, then each of them refined.
std::vector<jpeg_scan_info> EachCoefficientInTwoSteps(int scans);

// A scan for the DC of every component, one for each coefficient of the luminance's AC, and one for the AC of each
// chroma. In two steps, these code all but the last bit, and the luminance's AC, the DC and each chroma's AC are then
// refined, as the library's progressive script does.
std::vector<jpeg_scan_info> EachLuminanceCoefficient(int channels, bool inTwoSteps);
