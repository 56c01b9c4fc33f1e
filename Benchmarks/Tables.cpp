#include "Tables.h"

#include "PeakMemory.h"

#include <cstdio>

namespace {

constexpr int MemoryGoalMebibytes = 24;

const char* MarkMiss(double figure, double goal)
{
    return figure > goal ? " (missed)" : "";
}

double MeasurePreparation(const std::filesystem::path& file, const CWorkspace& workspace)
{
    return MeasurePeakMebibytes({SAMPLE_HOST, "prepare", "--deskew", "--despeckle", file, workspace.Folder()},
                                workspace);
}

} // namespace

void PrintPeerHeading()
{
    std::puts("\n| work | peer | our time | the peer's | ratio | goal | ratio without page faults |\n"
              "| --- | --- | --: | --: | --: | --: | --: |");
}

void PrintPeerRows(const CComparisons& comparisons, const CTiming& timing, const CTiming& timingWithoutFaults)
{
    for (const CComparison& comparison : comparisons) {
        if (const auto times = timing.Find(comparison.Name)) {
            std::printf("| %s | %s | %.1f ms | %.1f ms | %.2f | %g%s | %.2f |\n", comparison.Work.c_str(),
                        comparison.Reference.c_str(), times->Measured, times->Reference, times->Ratio(),
                        comparison.Goal, MarkMiss(times->Ratio(), comparison.Goal),
                        timingWithoutFaults.Find(comparison.Name).value().Ratio());
        }
    }
}

void PrintGrowthTable(const CComparisons& comparisons, const CTiming& timing)
{
    std::puts("\n| more work | time | against | time | ratio | if linear |\n| --- | --: | --- | --: | --: | --: |");
    for (const CComparison& comparison : comparisons) {
        if (const auto times = timing.Find(comparison.Name)) {
            std::printf("| %s | %.1f ms | %s | %.1f ms | %.1f | %g |\n", comparison.Work.c_str(), times->Measured,
                        comparison.Reference.c_str(), times->Reference, times->Ratio(), comparison.Goal);
        }
    }
}

void PrintMemoryTable(const std::vector<CPreparationInput>& inputs, const CTiming& timing, const CWorkspace& workspace)
{
    std::printf("\n| peak memory of `prepare` | ours | Leptonica's | goal | ours, %d times as tall |\n"
                "| --- | --: | --: | --: | --: |\n",
                inputs.front().TallCopies);
    for (const CPreparationInput& input : inputs) {
        if (!timing.Find(input.Name))
            continue;
        const double ours = MeasurePreparation(input.File, workspace);
        const double peers = MeasurePeakMebibytes({LEPTONICA_HOST, input.File, workspace.Folder()}, workspace);
        std::printf("| %s | %.1f MiB | %.1f MiB | %d MiB%s | %.1f MiB |\n", input.Description.c_str(), ours, peers,
                    MemoryGoalMebibytes, MarkMiss(ours, MemoryGoalMebibytes),
                    MeasurePreparation(input.TallFile, workspace));
    }
}
