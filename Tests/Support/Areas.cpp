/*
 * Splits a page into its connected black areas by scanning row by row and flooding from each black
 * pixel still left.
 */
#include "Areas.h"

namespace {

CPixelArea TakeArea(CPixels& page, CPoint seed)
{
    CPixelArea area;
    const auto take = [&](int x, int y) {
        if (!page.IsBlack(x, y))
            return;
        // Whitened as it is taken, so no pixel is taken twice.
        page.At(x, y) = CPixels::White;
        area.Pixels.push_back({x, y});
        area.Bounds = UnionRect(area.Bounds, {x, y, x + 1, y + 1});
    };

    take(seed.x, seed.y);
    // The list doubles as the queue and grows while it is walked, hence an index and no iterators.
    for (size_t i = 0; i < area.Pixels.size(); ++i) {
        const CPoint pixel = area.Pixels[i];
        for (int y = pixel.y - 1; y <= pixel.y + 1; ++y) {
            for (int x = pixel.x - 1; x <= pixel.x + 1; ++x)
                take(x, y);
        }
    }
    return area;
}

} // namespace

std::vector<CPixelArea> FindAreas(const CPixels& page)
{
    std::vector<CPixelArea> areas;
    // The flood erases what it finds, so it works on a copy.
    CPixels rest = page;
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            if (rest.IsBlack(x, y))
                areas.push_back(TakeArea(rest, {x, y}));
        }
    }
    return areas;
}
