// Times Pixelry against its peers, all on one thread. Scripts/bench builds and runs it.
//
//   Benchmarks [Google Benchmark options] [FILE]

#include "LoadedPixelry.h"
#include "Tables.h"

#include <climits>
#include <iostream>
#include <malloc.h>

namespace {

// Whoever holds whole pages pays for page faults, more on one machine than on another, and only when the allocator has
// no freed block at hand. So that nothing depends on what ran before, the suite takes the two extremes in turn.

// As in a new process.
void TakeLargeBlocksFromSystem()
{
    constexpr int LargeBlockBytes = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
}

void KeepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

CComparisons Join(CComparisons first, const CComparisons& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void RunSuite(const CScan& scan)
{
    const CWorkspace workspace;
    const std::vector<CPreparationInput> inputs = StorePreparationInputs(scan, workspace);
    const CComparisons leptonica = Join(ComparePreparation(inputs, workspace), CompareProcessing(scan, workspace));
    const CComparisons codecs = CompareCodecs(scan, workspace);
    const CComparisons amounts = CompareAmounts(inputs, scan, workspace);
    const CComparisons conversions = CompareSkewedConversions(scan, workspace);

    const CTiming timing(leptonica);
    KeepFreedMemory();
    const CTiming timingWithoutFaults(Join(Join(Join(leptonica, codecs), amounts), conversions));

    PrintProcessTable(inputs, timing, workspace);

    // In the codecs' rows both sides fill a page alike, so faults would only pull the ratios toward 1.
    PrintPeerHeading();
    PrintPeerRows(leptonica, timing, timingWithoutFaults);
    PrintPeerRows(codecs, timingWithoutFaults, timingWithoutFaults);
    PrintMemoryTable(inputs, timing, workspace);
    PrintGrowthTable(amounts, timingWithoutFaults);
    PrintGoalTable(conversions, timingWithoutFaults);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TakeLargeBlocksFromSystem();

    std::optional<CLoadedPixelry> library; // outlives the handler below
    try {
        if (argc > 2 || (argc == 2 && argv[1][0] == '-'))
            throw std::runtime_error("Usage: Benchmarks [Google Benchmark options] [FILE]");
        library.emplace();
        RunSuite(argc == 2 ? ReadScan(argv[1]) : MakeScan());
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
