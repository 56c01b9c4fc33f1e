#pragma once

#include "PageLayout.h"

#include <ostream>
#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A page as plain samples, on which a test can model a pump in a few lines. A grey or bilevel page has one sample a
// pixel, its darkness: White or Black for a bilevel one. A colour page has three.
struct CPixels {
    static constexpr uint8_t White = 0;
    static constexpr uint8_t Black = 255;

    int Width = 0;
    int Height = 0;
    int Channels = 1;
    Bytes Samples; // row by row: the lines of the types Gray8, RGB and YCC as they stand

    CPixels() = default;
    CPixels(int width, int height, int channels = 1, uint8_t fill = White);
    CPixels(int width, int height, int channels, Bytes samples);

    bool operator==(const CPixels&) const = default;

    CSize Size() const { return {Width, Height}; }
    bool Contains(int x, int y) const { return CRect::OfSize(Size()).Contains(CPoint{x, y}); }
    uint8_t& At(int x, int y, int channel = 0) { return Samples[(size_t(y) * Width + x) * Channels + channel]; }
    uint8_t At(int x, int y, int channel = 0) const { return Samples[(size_t(y) * Width + x) * Channels + channel]; }

    // False outside the page.
    bool IsBlack(int x, int y) const { return Contains(x, y) && At(x, y) > Black / 2; }

    // Sets every sample within the rectangle, as far as it lies on the page.
    void Fill(const CRect& rect, uint8_t value);
};

// Draws a small page, and gives the size of a large one.
void PrintTo(const CPixels& page, std::ostream* stream);

// A bilevel page as lines of the types RLE and Bitmap, and back. FromRLE throws on a line that is not valid.
Bytes ToRLE(const CPixels& page);
Bytes ToBitmapRows(const CPixels& page);
CPixels FromRLE(const Bytes& lines, int width);
CPixels FromBitmapRows(const Bytes& rows, int width);

// The same for any of the types RLE, Bitmap, Gray8, RGB and YCC.
Bytes ToLines(const CPixels& page, ImageColorType type);
CPixels FromLines(const Bytes& lines, ImageColorType type, int width);

// Each pixel is black with the given probability.
CPixels RandomBilevelPage(int width, int height, double blackShare, unsigned seed);
CPixels RandomPage(int width, int height, int channels, unsigned seed);
Bytes RandomBytes(size_t count, unsigned seed);

// Lines of letter-like shapes in the size of print at 300 dpi. They sink by the slope for each pixel to the right.
CPixels TextPage(int width, int height, double slope = 0, unsigned seed = 1);

// A bilevel page as a scanner would see it, with soft edges on tinted paper: grey for one channel, RGB for three.
CPixels ScannedPage(const CPixels& bilevel, int channels);

// The mean absolute difference between the samples of two pages of one size.
double MeanDifference(const CPixels& first, const CPixels& second);
