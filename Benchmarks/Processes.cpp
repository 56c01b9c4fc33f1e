// A child's peak starts from that of its parent, and the suite holds hundreds of megabytes. So the command is started
// by GNU time, which is small.

#include "Processes.h"

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double KibibytesPerMebibyte = 1024;
constexpr double MillisecondsPerSecond = 1000;
constexpr double MillisecondsPerMicrosecond = 0.001;

double ToMilliseconds(const timeval& time)
{
    // For example, 1 second and 250000 microseconds give 1000 + 250 = 1250.
    return static_cast<double>(time.tv_sec) * MillisecondsPerSecond
           + static_cast<double>(time.tv_usec) * MillisecondsPerMicrosecond;
}

// Empty when the command could not be run or has failed.
std::optional<rusage> RunSilently(std::vector<std::string> words)
{
    // The pointers lead into words, which is this function's own copy, so they stay valid and
    // writable until the child is started. The list has to end with a null pointer.
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    rusage usage{};
    // wait4 reaps the child and gives the usage of this child alone, not of earlier ones. A status
    // other than 0 means a failing exit code or death by a signal.
    if (error != 0 || wait4(child, &status, 0, &usage) != child || status != 0)
        return std::nullopt;
    return usage;
}

} // namespace

double MeasurePeakMebibytes(const std::vector<std::string>& command, const CWorkspace& workspace)
{
    const std::string report = workspace.Folder() / "peak.txt";
    std::vector<std::string> words{"time", "--format=%M", "--output=" + report};
    words.insert(words.end(), command.begin(), command.end());

    double kibibytes = 0;
    // The report is read only after the command has succeeded. A report of 51200 gives 50
    // mebibytes.
    if (!RunSilently(words) || !(std::ifstream(report) >> kibibytes))
        throw std::runtime_error("Cannot run " + command.front() + " under GNU time.");
    return kibibytes / KibibytesPerMebibyte;
}

double MeasureProcessMilliseconds(const std::vector<std::string>& command)
{
    const std::optional<rusage> usage = RunSilently(command);
    if (!usage)
        throw std::runtime_error("Cannot run " + command.front() + '.');
    // This is processor time, user and system added, so time spent waiting is left out. 300 ms and
    // 50 ms give 350.
    return ToMilliseconds(usage->ru_utime) + ToMilliseconds(usage->ru_stime);
}
