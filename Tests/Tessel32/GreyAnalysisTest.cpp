/*
 * Checks the steps that lead from the samples of a block to a row of thresholds. Samples are
 * counted into histograms by bin of grey, clusters are found among the pairs of nearly equal
 * neighbours, a proposed threshold is moved clear of the clusters, and the thresholds of the
 * strips are spread over the columns. The counter is compared with a slow model that follows the
 * definitions, the later steps with small inputs whose results can be followed by hand. A higher
 * bin is darker, and a bin at or above the threshold is black.
 */
#include "HistoRow.h"
#include "Pixels.h"
#include "StripThreshold.h"

#include <gtest/gtest.h>

namespace {

// Asks every cell of the block, the columns of the page from the left one on, about every threshold.
CBlockHistograms CountByDefinition(const CPixels& page, int left, int width)
{
    CBlockHistograms histograms;
    const auto binAt = [&](int x, int y) { return page.At(left + x, y) / GreyLevelsPerBin; };
    // Row 0 and column 0 serve only as neighbours, so a block of a single row or column leaves the
    // histograms empty.
    for (int y = 1; y < page.Height; ++y) {
        for (int x = 1; x < width; ++x) {
            // The pixel itself, then the ones to its left, above it and diagonally above to the
            // left.
            const std::array cell{binAt(x, y), binAt(x - 1, y), binAt(x, y - 1), binAt(x - 1, y - 1)};
            ++histograms.Pixels[cell[0]];
            for (const int neighbour : {cell[1], cell[2]}) {
                const auto [lighter, darker] = std::minmax(cell[0], neighbour);
                // A pair at most 4 bins apart is flat and counts at both of its bins, so two equal
                // pixels add 2 to the same bin.
                histograms.FlatPairs[lighter] += darker - lighter <= 4;
                histograms.FlatPairs[darker] += darker - lighter <= 4;
                // These are the thresholds that part the two pixels. Bins 3 and 6 are parted by 4,
                // 5 and 6, and each of these gains one boundary and a contrast of 3.
                for (int threshold = lighter + 1; threshold <= darker; ++threshold) {
                    ++histograms.Boundaries[threshold];
                    histograms.ContrastSums[threshold] += darker - lighter;
                }
            }
            for (int threshold = 0; threshold < BinCount; ++threshold) {
                const auto black = std::ranges::count_if(cell, [&](int bin) { return bin >= threshold; });
                // With two black pixels, the pixel and its opposite corner can only agree if the
                // black ones touch at a corner.
                const bool isDiagonal = black == 2 && (cell[0] >= threshold) == (cell[3] >= threshold);
                // Summed over all cells, this is four times the number of black shapes less their
                // holes, where pixels that touch only at a corner count as apart. A lone black
                // pixel inside the block is the single black one in four cells and gives 4.
                histograms.EulerSums[threshold] += (black == 1) - (black == 3) + 2 * isDiagonal;
            }
        }
    }
    return histograms;
}

void ExpectCountedCellByCell(CBlockCounter& counter, const CPixels& page, int left, int width)
{
    // The second value is the step from row to row, which is that of the page and not of the
    // block, so that a block can be cut out of a wider page.
    const CBlockHistograms counted = counter.Count({page.Samples.data() + left, page.Width, width, page.Height});
    const CBlockHistograms expected = CountByDefinition(page, left, width);

    EXPECT_EQ(counted.Pixels, expected.Pixels);
    EXPECT_EQ(counted.FlatPairs, expected.FlatPairs);
    EXPECT_EQ(counted.Boundaries, expected.Boundaries);
    EXPECT_EQ(counted.ContrastSums, expected.ContrastSums);
    EXPECT_EQ(counted.EulerSums, expected.EulerSums);
}

// Grey a few levels around that of the paper, with a speck here and there.
CPixels PaperPage(int width, int height, uint8_t level, unsigned seed)
{
    std::minstd_rand random(seed);
    CPixels page(width, height);
    for (uint8_t& sample : page.Samples) {
        const int grain = static_cast<int>(random() % 9) - 4;
        // About one sample in 64 is a speck of arbitrary grey. The clamp keeps grain at the ends
        // of the scale from wrapping round: level 2 with a grain of -4 would otherwise become 254.
        sample = static_cast<uint8_t>(random() % 64 == 0 ? random() : std::clamp(level + grain, 0, 255));
    }
    return page;
}

// A triangle in the histogram that falls from Height at Peak to zero at Radius bins on either
// side. Radius must not be zero, and both feet must lie within the histogram.
struct CHill {
    int Peak;
    int Height;
    int Radius;
};

std::vector<int> ClusterMeans(std::initializer_list<CHill> hills, int blockArea = 6000)
{
    CBinHistogram flatPairs{};
    for (const CHill& hill : hills) {
        // Overlapping hills add up. A hill of height 900 and radius 4 holds 900, then 675, 450 and
        // 225 on each side, 3600 in all.
        for (int offset = -hill.Radius; offset <= hill.Radius; ++offset)
            flatPairs[hill.Peak + offset] += hill.Height * (hill.Radius - std::abs(offset)) / hill.Radius;
    }
    std::vector<int> means;
    for (const CCluster& cluster : FindClusters(flatPairs, blockArea))
        means.push_back(cluster.Mean);
    return means;
}

// Each cluster has a core of 2 bins and feet of 5 on both sides of its mean.
CStripDesc MakeStrip(std::initializer_list<int> means, std::initializer_list<CIntPair> ranges = {})
{
    CStripDesc strip;
    for (const int mean : means) {
        strip.Clusters.Add(
            {.Left = mean - 2, .Right = mean + 2, .LeftFoot = mean - 5, .RightFoot = mean + 5, .Mean = mean});
    }
    for (const CIntPair& range : ranges)
        strip.BoundaryRanges.Add(range);
    return strip;
}

} // namespace

TEST(BlockCounter, CountsWhatTheCellsSayOneByOne)
{
    // One counter serves all the sizes, so anything left over from one block would show in the
    // next.
    CBlockCounter counter(200);
    // The last block is counted in two slices.
    for (const CSize size : {CSize{1, 9}, {9, 1}, {2, 2}, {7, 3}, {80, 75}, {200, 170}}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        ExpectCountedCellByCell(counter, RandomPage(size.cx, size.cy, 1, size.cx), 0, size.cx);
    }
}

TEST(BlockCounter, CountsWhatTheCellsSayOnEvenGreyAndInTheWidestBlocks)
{
    // The widest blocks that a counter takes, which it counts in slices of two lines.
    constexpr int MaxWidth = UINT16_MAX / 2;
    CBlockCounter counter(MaxWidth);
    // The square of 181 by 181 has 32761 pixels, just below the 32767 of MaxWidth.
    const struct {
        const char* Name;
        CPixels Page;
        int Left;
        int Width;
    } cases[] = {
        {"all white", CPixels(40, 30, 1, CPixels::White), 0, 40},
        {"all black", CPixels(40, 30, 1, CPixels::Black), 0, 40},
        {"paper in the first bins", PaperPage(300, 200, 4, 1), 0, 300},
        {"paper in the last bins", PaperPage(300, 200, 251, 2), 0, 300},
        {"paper in the middle", PaperPage(83, 75, 130, 3), 0, 83},
        {"a column of a page", RandomPage(300, 75, 1, 4), 160, 80},
        {"as many pixels as a slice", CPixels(181, 181, 1, 99), 0, 181},
        {"tall and narrow", PaperPage(2, 40000, 70, 5), 0, 2},
        {"half as wide as the widest", RandomPage(MaxWidth / 2 + 1, 4, 1, 6), 0, MaxWidth / 2 + 1},
        {"the widest, even", CPixels(MaxWidth, 5, 1, 200), 0, MaxWidth},
        {"the widest, noisy", RandomPage(MaxWidth, 3, 1, 7), 0, MaxWidth},
    };
    for (const auto& [name, page, left, width] : cases) {
        SCOPED_TRACE(name);
        ExpectCountedCellByCell(counter, page, left, width);
    }
}

TEST(BlockCounter, CountsWhatTheCellsSayInColumnsOfAnySize)
{
    CBlockCounter counter(160);
    std::minstd_rand random(11);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int i = 0; i < 60; ++i) {
        // The width runs from 2 to 160, the most this counter is made for. The offset and the
        // spare columns on the right vary where the block lies in its rows.
        const int width = 2 + below(159);
        const int left = below(5);
        const int height = 1 + below(120);
        const unsigned seed = random();
        const CPixels page = i % 2 == 0
                                 ? RandomPage(left + width + below(5), height, 1, seed)
                                 : PaperPage(left + width + below(5), height, static_cast<uint8_t>(below(256)), seed);
        SCOPED_TRACE(testing::Message() << width << " x " << height << " from " << left << " in " << page.Width);
        ExpectCountedCellByCell(counter, page, left, width);
    }
}

TEST(Clusters, AreTheFourHeaviestHillsWithShallowDipsBridged)
{
    using Means = std::vector<int>;
    // Both hills are down to zero at bin 14, so they stay apart.
    EXPECT_EQ(ClusterMeans({{10, 900, 4}, {18, 900, 4}}), (Means{10, 18}));
    // The small hills lift bins 10 and 12 to 950 while bin 11 stays at 900. So shallow a dip does
    // not split the cluster.
    EXPECT_EQ(ClusterMeans({{11, 900, 6}, {10, 200, 1}, {12, 200, 1}}), (Means{11}));
    // The hills of 500 and 400 are dropped, and the other four come in order of position, not of
    // weight.
    EXPECT_EQ(ClusterMeans({{5, 900, 4}, {15, 500, 4}, {25, 800, 4}, {35, 700, 4}, {45, 400, 4}, {55, 600, 4}}),
              (Means{5, 25, 35, 55}));
    EXPECT_EQ(ClusterMeans({{10, 9000, 4}, {40, 100, 4}}), (Means{10}));
    // This hill weighs 400, which is too little for a block of 6000 pixels but enough for one of
    // 3000.
    EXPECT_EQ(ClusterMeans({{10, 100, 4}}), Means{});
    EXPECT_EQ(ClusterMeans({{10, 100, 4}}, 3000), (Means{10}));
}

TEST(StripThreshold, StaysOutOfClustersAndGrain)
{
    // The cluster at 10 has its core from 8 to 12 and its feet at 5 and 15, the one at 40 its core
    // from 38 to 42 and its feet at 35 and 45. A proposal in a core gives no threshold. Grain on a
    // slope drives the threshold out to the foot, from 13 to 15 or from 37 to 35, provided there
    // is a second cluster. A range in the clear moves it up to its end, and one that reaches 64
    // stops at 63.
    const struct {
        const char* Name;
        CStripDesc Strip;
        int Proposal;
        std::optional<int> Threshold;
    } cases[] = {
        {"in the clear", MakeStrip({10, 40}), 25, 25},
        {"in a core", MakeStrip({10, 40}), 12, std::nullopt},
        {"on a slope", MakeStrip({10, 40}), 13, 13},
        {"on the slope of grainy paper", MakeStrip({10, 40}, {{8, 13}}), 13, 15},
        {"on the slope of grainy ink", MakeStrip({10, 40}, {{38, 43}}), 37, 35},
        {"on the slope of nothing but grain", MakeStrip({10}, {{8, 13}}), 13, std::nullopt},
        {"in a range", MakeStrip({10, 40}, {{20, 30}}), 25, 30},
        {"in a range up to a slope", MakeStrip({10, 40}, {{20, 36}}), 25, 38},
        {"in a range into a core", MakeStrip({10, 40}, {{20, 40}}), 25, std::nullopt},
        {"in a range past a mean", MakeStrip({10, 40}, {{20, 41}}), 25, 45},
        {"in a range to the end", MakeStrip({10, 40}, {{20, 64}}), 25, 63},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ThresholdFromProposal(test.Strip, test.Proposal), test.Threshold) << test.Name;
}

TEST(StripThreshold, IsFittedToASingleClusterUntilThePixelsOrTheBoundaryHaveGrown)
{
    CStripDesc strip = MakeStrip({30});
    strip.Histograms.Pixels.fill(10);
    strip.Histograms.Pixels[30] = 5000;
    strip.Histograms.Boundaries.fill(100);
    // The threshold moves from the proposal towards the cluster, here by 4 bins from either side.
    // From 25 and 35 it stops after 2, one bin short of the core from 28 to 32.
    EXPECT_EQ(FitToSingleCluster(strip, 10), 14);
    EXPECT_EQ(FitToSingleCluster(strip, 54), 50);
    EXPECT_EQ(FitToSingleCluster(strip, 25), 27);
    EXPECT_EQ(FitToSingleCluster(strip, 35), 33);

    // A boundary of 150 against 100 at the proposal now ends the move at bin 12, before the pixels
    // do.
    strip.Histograms.Boundaries[12] = 150;
    EXPECT_EQ(FitToSingleCluster(strip, 10), 12);
}

TEST(HistoRow, RampsBetweenTheMiddleThirdsOfItsStrips)
{
    CHistoRow band(BinarGeometry(18, {32, 32}, 1));
    band.Strips()[0].Threshold = 10;
    band.Strips()[1].Threshold = 20;
    band.Strips()[2].Threshold = 3;
    band.BuildThresholdRow();

    // Thresholds are given in bins and come out as grey levels, 4 to a bin: 10, 20 and 3 become
    // 40, 80 and 12. Between the level stretches the row climbs by 8 a column, then falls by 17.
    EXPECT_EQ(Bytes(band.ThresholdRow().begin(), band.ThresholdRow().end()),
              (Bytes{40, 40, 40, 40, 40, 40, 48, 56, 64, 72, 80, 80, 80, 80, 63, 46, 29, 12}));
}
