/*
 * Checks the pumps that add columns or lines around a page and those that keep a range of its
 * lines. Window draws the expected result straight from the pixels, for a rectangle that may reach
 * beyond the page, and Through gives the actual bytes for the same input. Colour lines are padded
 * with a fill of three bytes, run-length lines with white.
 */
#include "ExpandHeightPumps.h"
#include "ExpandPump.h"
#include "FilterLinesPumps.h"
#include "PumpRuns.h"

#include <gtest/gtest.h>

namespace {

constexpr int Width = 33;
constexpr int Height = 10;

// Of a colour page. Its bytes differ, so that a fill out of step shows.
constexpr std::array<uint8_t, 3> Fill{0xFF, 1, 0x80};

// The pixels in the rectangle, and the fill where it reaches beyond the page.
CPixels Window(const CPixels& page, const CRect& rect, std::span<const uint8_t> fill = {})
{
    CPixels window(rect.Width(), rect.Height(), page.Channels);
    // Repeats the fill from the first sample on; as it has one byte for each channel, it stays in
    // step over the ends of lines. Without a fill the new page is left as it was made.
    for (size_t i = 0; i < window.Samples.size() && !fill.empty(); ++i)
        window.Samples[i] = fill[i % fill.size()];
    const CRect common = IntersectRect(rect, CRect::OfSize(page.Size()));
    for (int y = common.top; y < common.bottom; ++y) {
        for (int x = common.left; x < common.right; ++x) {
            for (int channel = 0; channel < page.Channels; ++channel)
                window.At(x - rect.left, y - rect.top, channel) = page.At(x, y, channel);
        }
    }
    return window;
}

// The arguments are held by value and handed over as they are, so that each pump the factory makes
// gets the same ones.
template<class Pump, class... Arguments>
Bytes Through(const Bytes& input, Arguments... arguments)
{
    return RunInEveryPipe([&] { return std::make_unique<Pump>(arguments...); }, input);
}

} // namespace

TEST(LinePadding, AddsColumnsOnEitherSide)
{
    for (const int width : {1, Width}) {
        const CPixels page = RandomPage(width, Height, 3, 1);
        // Here x is the number of columns added on the left and y on the right. The pump counts
        // bytes, hence the factor of 3: 500 columns are 1500 bytes, far more than the 99 of a
        // line.
        for (const CPoint added : {CPoint{0, 0}, {1, 0}, {0, 2}, {500, 7}}) {
            EXPECT_EQ(Through<CExpandPump>(page.Samples, added.x * 3, added.y * 3, width * 3, std::span(Fill)),
                      Window(page, {-added.x, 0, width + added.y, Height}, Fill).Samples);
        }
    }
}

TEST(LinePadding, AddsLinesAboveAndBelow)
{
    const CPixels bilevel = RandomBilevelPage(Width, Height, 0.5, 2);
    const CPixels color = RandomPage(Width, Height, 3, 2);
    for (const auto& [above, below] : {std::pair{0, 0}, {1, 2}, {0, 300}, {300, 0}}) {
        const CRect rect{0, -above, Width, Height + below};
        EXPECT_EQ(Through<CRLEExpandHeightPump>(ToRLE(bilevel), above, below, Height), ToRLE(Window(bilevel, rect)));
        EXPECT_EQ(Through<CExpandHeightPump>(color.Samples, above, below, Width, Height, std::span(Fill)),
                  Window(color, rect, Fill).Samples);
    }
}

TEST(LinePadding, PassesOnLinesBeyondTheStatedHeight)
{
    const std::array<uint8_t, 1> fill{9};
    EXPECT_EQ(Through<CExpandHeightPump>({1, 2, 3}, 1, 2, 1, 2, std::span(fill)), (Bytes{9, 1, 2, 9, 9, 3}));
}

TEST(LineRange, KeepsOnlyTheLinesAskedFor)
{
    const CPixels bilevel = RandomBilevelPage(Width, Height, 0.5, 3);
    const CPixels color = RandomPage(Width, Height, 3, 3);
    for (const auto& [first, end] : {std::pair{0, Height}, {2, 5}, {0, 1}, {Height - 1, Height}}) {
        const CRect rect{0, first, Width, end};
        EXPECT_EQ(Through<CRLEFilterLinesPump>(ToRLE(bilevel), first, end), ToRLE(Window(bilevel, rect)));
        EXPECT_EQ(Through<CColorFilterLinesPump>(color.Samples, first, end, Width, 3), Window(color, rect).Samples);
    }
}
