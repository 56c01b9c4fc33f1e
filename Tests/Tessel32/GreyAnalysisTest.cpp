#include "HistoRow.h"
#include "Pixels.h"
#include "StripThreshold.h"

#include <gtest/gtest.h>

namespace {

// Asks every cell about every threshold.
CBlockHistograms CountByDefinition(const CPixels& page)
{
    CBlockHistograms histograms;
    const auto binAt = [&](int x, int y) { return page.At(x, y) / GreyLevelsPerBin; };
    for (int y = 1; y < page.Height; ++y) {
        for (int x = 1; x < page.Width; ++x) {
            const std::array cell{binAt(x, y), binAt(x - 1, y), binAt(x, y - 1), binAt(x - 1, y - 1)};
            ++histograms.Pixels[cell[0]];
            for (const int neighbour : {cell[1], cell[2]}) {
                const auto [lighter, darker] = std::minmax(cell[0], neighbour);
                histograms.FlatPairs[lighter] += darker - lighter <= 4;
                histograms.FlatPairs[darker] += darker - lighter <= 4;
                for (int threshold = lighter + 1; threshold <= darker; ++threshold) {
                    ++histograms.Boundaries[threshold];
                    histograms.ContrastSums[threshold] += darker - lighter;
                }
            }
            for (int threshold = 0; threshold < BinCount; ++threshold) {
                const auto black = std::ranges::count_if(cell, [&](int bin) { return bin >= threshold; });
                const bool isDiagonal = black == 2 && (cell[0] >= threshold) == (cell[3] >= threshold);
                histograms.EulerSums[threshold] += (black == 1) - (black == 3) + 2 * isDiagonal;
            }
        }
    }
    return histograms;
}

struct CHill {
    int Peak;
    int Height;
    int Radius;
};

std::vector<int> ClusterMeans(std::initializer_list<CHill> hills, int blockArea = 6000)
{
    CBinHistogram flatPairs{};
    for (const CHill& hill : hills) {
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
    CBlockCounter counter(200);
    // The last block is counted in two slices.
    for (const CSize size : {CSize{1, 9}, {9, 1}, {2, 2}, {7, 3}, {80, 75}, {200, 170}}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        const CPixels page = RandomPage(size.cx, size.cy, 1, size.cx);
        const CBlockHistograms counted = counter.Count({page.Samples.data(), page.Width, page.Width, page.Height});
        const CBlockHistograms expected = CountByDefinition(page);

        EXPECT_EQ(counted.Pixels, expected.Pixels);
        EXPECT_EQ(counted.FlatPairs, expected.FlatPairs);
        EXPECT_EQ(counted.Boundaries, expected.Boundaries);
        EXPECT_EQ(counted.ContrastSums, expected.ContrastSums);
        EXPECT_EQ(counted.EulerSums, expected.EulerSums);
    }
}

TEST(Clusters, AreTheFourHeaviestHillsWithShallowDipsBridged)
{
    using Means = std::vector<int>;
    EXPECT_EQ(ClusterMeans({{10, 900, 4}, {18, 900, 4}}), (Means{10, 18}));
    EXPECT_EQ(ClusterMeans({{11, 900, 6}, {10, 200, 1}, {12, 200, 1}}), (Means{11}));
    EXPECT_EQ(ClusterMeans({{5, 900, 4}, {15, 500, 4}, {25, 800, 4}, {35, 700, 4}, {45, 400, 4}, {55, 600, 4}}),
              (Means{5, 25, 35, 55}));
    EXPECT_EQ(ClusterMeans({{10, 9000, 4}, {40, 100, 4}}), (Means{10}));
    EXPECT_EQ(ClusterMeans({{10, 100, 4}}), Means{});
    EXPECT_EQ(ClusterMeans({{10, 100, 4}}, 3000), (Means{10}));
}

TEST(StripThreshold, StaysOutOfClustersAndGrain)
{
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
    EXPECT_EQ(FitToSingleCluster(strip, 10), 14);
    EXPECT_EQ(FitToSingleCluster(strip, 54), 50);
    EXPECT_EQ(FitToSingleCluster(strip, 25), 27);
    EXPECT_EQ(FitToSingleCluster(strip, 35), 33);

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

    EXPECT_EQ(Bytes(band.ThresholdRow().begin(), band.ThresholdRow().end()),
              (Bytes{40, 40, 40, 40, 40, 40, 48, 56, 64, 72, 80, 80, 80, 80, 63, 46, 29, 12}));
}
