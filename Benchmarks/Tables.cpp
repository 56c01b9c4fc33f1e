/*
 * Prints measured figures as Markdown tables, and takes the whole-process figures itself. The
 * tables of comparisons look up times that a CTiming already holds. The process and memory tables
 * use the CTiming only to see which inputs the filter has kept, and then start new processes while
 * they print. A ratio is our time divided by the other side's, so less is better. Progress goes to
 * the standard error, which keeps the Markdown on the standard output whole.
 */
#include "Tables.h"

#include "Processes.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

// Only our figure for the plain input is held to this goal, not the peer's and not the one for the
// tall input.
constexpr int MemoryGoalMebibytes = 24;

// A round runs each side once. The ratio is the median of the rounds' ratios, and each side's time the median of its
// times; an odd number has a middle.
constexpr int ProcessRounds = 21;

// A figure equal to its goal still meets it.
const char* MarkMiss(double figure, double goal)
{
    return figure > goal ? " (missed)" : "";
}

// The first word is the program, and the rest follow the usage of the sample host: options, then
// the input, then the folder.
std::vector<std::string> Preparation(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    return {SAMPLE_HOST, "prepare", "--deskew", "--despeckle", file, folder};
}

std::vector<std::string> PeerPreparation(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    return {LEPTONICA_HOST, file, folder};
}

double MeasurePreparation(const std::filesystem::path& file, const CWorkspace& workspace)
{
    return MeasurePeakMebibytes(Preparation(file, workspace.Folder()), workspace);
}

// Takes its values by copy, because nth_element reorders them. Of 21 values the middle one has
// index 10, with ten on either side. There must be at least one value; of an even count it gives
// the upper of the two middle ones.
double Median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::ranges::nth_element(values, middle);
    return *middle;
}

struct CProcessTimes {
    double Ours = 0;  // in milliseconds
    double Peers = 0; // in milliseconds
    // The median of the ratios, which need not be Ours / Peers. Rounds of 10/20, 30/30 and 20/50
    // have the medians 20 and 30, yet their ratios 0.5, 1 and 0.4 have the median 0.5.
    double Ratio = 0;
};

// The sides take turns in leading, so that a busy moment of the machine favours neither, and a round's two runs meet
// about the same load. Our results are removed after each run, so that every run writes under the same names.
CProcessTimes TimeProcesses(const CPreparationInput& input, const CWorkspace& workspace)
{
    const std::filesystem::path results = workspace.Folder() / "processes";
    const auto runOurs = [&] {
        const double milliseconds = MeasureProcessMilliseconds(Preparation(input.File, results));
        // Comes after the time has been taken, so the removal is not part of it.
        std::filesystem::remove_all(results);
        return milliseconds;
    };
    const auto runPeers = [&] { return MeasureProcessMilliseconds(PeerPreparation(input.File, workspace.Folder())); };

    std::vector<double> ours;
    std::vector<double> peers;
    std::vector<double> ratios;
    for (int round = 0; round < ProcessRounds; ++round) {
        // Ours leads in the even rounds and the peer in the odd ones, which makes 11 rounds
        // against 10.
        if (round % 2 == 0)
            ours.push_back(runOurs());
        peers.push_back(runPeers());
        if (round % 2 != 0)
            ours.push_back(runOurs());
        // Each vector has gained one value in this round, so the last ones belong together.
        ratios.push_back(ours.back() / peers.back());
    }
    const CProcessTimes times{Median(ours), Median(peers), Median(ratios)};
    std::cerr << input.Name << " as processes: " << times.Ours << " ms against " << times.Peers << " ms, ratio "
              << times.Ratio << '\n';
    return times;
}

} // namespace

// Stands apart from the rows, so that the rows of several sets of comparisons can follow one
// heading.
void PrintPeerHeading()
{
    std::puts("\n| work | peer | our time | the peer's | ratio | goal | ratio without page faults |\n"
              "| --- | --- | --: | --: | --: | --: | --: |");
}

void PrintPeerRows(const CComparisons& comparisons, const CTiming& timing, const CTiming& timingWithoutFaults)
{
    for (const CComparison& comparison : comparisons) {
        // Both timings must have run under the same filter: the row is kept by the first, and
        // value() below throws if the second lacks it.
        if (const auto times = timing.Find(comparison.Name)) {
            std::printf("| %s | %s | %.1f ms | %.1f ms | %.2f | %g%s | %.2f |\n", comparison.Work.c_str(),
                        comparison.Reference.c_str(), times->Measured, times->Reference, times->Ratio(),
                        comparison.Goal, MarkMiss(times->Ratio(), comparison.Goal),
                        timingWithoutFaults.Find(comparison.Name).value().Ratio());
        }
    }
}

// Here the goal of a comparison is the ratio that linear growth would give. It is printed for the
// reader to compare, and no row is marked as missed.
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

void PrintGoalTable(const CComparisons& comparisons, const CTiming& timing)
{
    std::puts("\n| work | time | against | time | ratio | goal |\n| --- | --: | --- | --: | --: | --: |");
    for (const CComparison& comparison : comparisons) {
        if (const auto times = timing.Find(comparison.Name)) {
            std::printf("| %s | %.2f ms | %s | %.2f ms | %.2f | %g%s |\n", comparison.Work.c_str(), times->Measured,
                        comparison.Reference.c_str(), times->Reference, times->Ratio(), comparison.Goal,
                        MarkMiss(times->Ratio(), comparison.Goal));
        }
    }
}

void PrintProcessTable(const std::vector<CPreparationInput>& inputs, const CTiming& timing, const CWorkspace& workspace)
{
    std::printf("\n| whole process | peer | our time | the peer's | ratio | goal |\n"
                "| --- | --- | --: | --: | --: | --: |\n");
    for (const CPreparationInput& input : inputs) {
        // The timing serves as the filter here; its figures are not printed.
        if (!timing.Find(input.Name))
            continue;
        const CProcessTimes times = TimeProcesses(input, workspace);
        std::printf("| `pixelry prepare --deskew --despeckle`, %s | Leptonica | %.1f ms | %.1f ms | %.3f | %g%s |\n",
                    input.Description.c_str(), times.Ours, times.Peers, times.Ratio, input.ProcessGoal,
                    MarkMiss(times.Ratio, input.ProcessGoal));
    }
}

void PrintMemoryTable(const std::vector<CPreparationInput>& inputs, const CTiming& timing, const CWorkspace& workspace)
{
    // The heading quotes the first input's number of copies for the whole column, so there must be
    // an input, and all should share that number.
    std::printf("\n| peak memory of `prepare` | ours | Leptonica's | goal | ours, %d times as tall |\n"
                "| --- | --: | --: | --: | --: |\n",
                inputs.front().TallCopies);
    for (const CPreparationInput& input : inputs) {
        if (!timing.Find(input.Name))
            continue;
        // A row takes three processes: ours, the peer's, and ours again on the tall file, which
        // shows how far the memory grows with the height of the page.
        const double ours = MeasurePreparation(input.File, workspace);
        const double peers = MeasurePeakMebibytes(PeerPreparation(input.File, workspace.Folder()), workspace);
        std::printf("| %s | %.1f MiB | %.1f MiB | %d MiB%s | %.1f MiB |\n", input.Description.c_str(), ours, peers,
                    MemoryGoalMebibytes, MarkMiss(ours, MemoryGoalMebibytes),
                    MeasurePreparation(input.TallFile, workspace));
    }
}
