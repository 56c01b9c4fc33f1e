/*
 * Compares CAreaLabeller, which finds connected black areas line by line in run-length data, with
 * a flood fill over the whole page. Label feeds it the encoded lines, and CFactsCollector receives
 * its calls and turns the closed areas into AreaFacts. FloodFill and FloodFillInClosingOrder work
 * out the same facts from the pixels, the first without regard to order. The last test looks at
 * how many records the labeller uses.
 */
#include "AreaLabeller.h"

#include "Areas.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The left, top, right and bottom edge, the pixels, and the pixels that have a black one above them.
using AreaFacts = std::array<int64_t, 6>;

struct COverlapArea : CConnectedArea {
    int64_t Overlap = 0;
};

struct CFactsCollector {
    std::multiset<AreaFacts> Areas;
    std::vector<AreaFacts> Closed; // in the order of the calls
    std::set<const COverlapArea*> Records;

    // The labeller passes the overlap of the run with the line above, so the sum counts the black
    // pixels that have a black one over them.
    static void AddRunToArea(COverlapArea& area, CRun, int, int overlap) { area.Overlap += overlap; }
    // When two arms of an area meet, one record goes on, and without this the count of the other
    // would be lost.
    static void JoinAreas(COverlapArea& area, const COverlapArea& joined) { area.Overlap += joined.Overlap; }

    // Areas is a multiset because two areas may have equal facts. Records keeps addresses, so a
    // record that is used again for a later area counts once.
    void CloseArea(const COverlapArea& area)
    {
        const auto [left, top, right, bottom] = area.Bounds;
        Areas.insert({left, top, right, bottom, area.PixelCount, area.Overlap});
        Closed.push_back({left, top, right, bottom, area.PixelCount, area.Overlap});
        Records.insert(&area);
    }
};

CFactsCollector Label(const CPixels& page)
{
    CFactsCollector collector;
    CAreaLabeller<COverlapArea> labeller(page.Width);
    const Bytes lines = ToRLE(page);
    // The runs point into lines, which therefore has to outlive them; RLETakeLine moves on to the
    // next line with each call.
    RLELine line = AsRuns(lines.data());
    for (int y = 0; y < page.Height; ++y)
        labeller.LabelLine(RLETakeLine(line), collector);
    // Areas that reach the last row have no line below to close them, so they are closed here.
    labeller.Finish(collector);
    return collector;
}

std::multiset<AreaFacts> FloodFill(const CPixels& page)
{
    std::multiset<AreaFacts> areas;
    for (const auto& [bounds, pixels] : FindAreas(page)) {
        // In row 0 this asks for row -1, so IsBlack has to answer for places outside the page.
        const auto overlap = std::ranges::count_if(pixels, [&](CPoint at) { return page.IsBlack(at.x, at.y - 1); });
        areas.insert({bounds.left, bounds.top, bounds.right, bounds.bottom, std::ssize(pixels), overlap});
    }
    return areas;
}

// An area is complete once the line below has passed the last run of its lowest row, so they close in that order.
std::vector<AreaFacts> FloodFillInClosingOrder(const CPixels& page)
{
    std::vector<std::pair<CPoint, AreaFacts>> areas;
    for (const auto& [bounds, pixels] : FindAreas(page)) {
        int lastX = 0;
        for (const CPoint at : pixels) {
            if (at.y == bounds.bottom - 1)
                lastX = std::max(lastX, at.x);
        }
        const auto overlap = std::ranges::count_if(pixels, [&](CPoint at) { return page.IsBlack(at.x, at.y - 1); });
        // The key is the row below the area and the rightmost pixel of its lowest row. An area
        // ending at x = 5 in row 3 thus comes before one ending at x = 9 there, and after those
        // ending in row 2. No two areas share a key, as they share no pixel.
        areas.push_back({{lastX, bounds.bottom},
                         {bounds.left, bounds.top, bounds.right, bounds.bottom, std::ssize(pixels), overlap}});
    }
    std::ranges::sort(areas, {}, [](const auto& area) { return std::pair(area.first.y, area.first.x); });
    std::vector<AreaFacts> facts;
    for (const auto& area : areas)
        facts.push_back(area.second);
    return facts;
}

} // namespace

TEST(AreaLabeller, FindsTheAreasThatAFloodFillFinds)
{
    // Near 0.4 the areas are at their most tangled.
    for (const double blackShare : {0.0, 0.1, 0.3, 0.4, 0.45, 0.6, 1.0}) {
        // The narrowest pages have runs that touch both edges of the page at once.
        for (const int width : {1, 2, 15, 150}) {
            const CPixels page = RandomBilevelPage(width, 120, blackShare, width);
            EXPECT_EQ(Label(page).Areas, FloodFill(page)) << "width " << width << ", black share " << blackShare;
        }
    }
}

TEST(AreaLabeller, ClosesEachAreaOnceTheNextLineHasPassedItsLastRun)
{
    for (const double blackShare : {0.1, 0.4, 0.6}) {
        const CPixels page = RandomBilevelPage(60, 80, blackShare, 3);
        EXPECT_EQ(Label(page).Closed, FloodFillInClosingOrder(page)) << "black share " << blackShare;
    }
    const CPixels text = TextPage(400, 300, 0.02);
    EXPECT_EQ(Label(text).Closed, FloodFillInClosingOrder(text));
}

TEST(AreaLabeller, NeedsNoMoreRecordsThanTwoLinesHaveRuns)
{
    const CPixels page = RandomBilevelPage(40, 3000, 0.2, 1);
    const CFactsCollector collector = Label(page);
    // Shows that the page has far more areas than the bound below allows records, so the labeller
    // can meet it only by using the records of closed areas again.
    EXPECT_GT(collector.Areas.size(), 5000u);
    EXPECT_LE(std::ssize(collector.Records), 2 * MaxRLELineRuns(page.Width));
}
