// A child's peak starts from that of its parent, and the suite holds hundreds of megabytes. So the command is started
// by GNU time, which is small.

#include "PeakMemory.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double KibibytesPerMebibyte = 1024;

bool RunSilently(std::vector<std::string> words)
{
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
    return error == 0 && waitpid(child, &status, 0) == child && status == 0;
}

} // namespace

double MeasurePeakMebibytes(const std::vector<std::string>& command, const CWorkspace& workspace)
{
    const std::string report = workspace.Folder() / "peak.txt";
    std::vector<std::string> words{"time", "--format=%M", "--output=" + report};
    words.insert(words.end(), command.begin(), command.end());

    double kibibytes = 0;
    if (!RunSilently(words) || !(std::ifstream(report) >> kibibytes))
        throw std::runtime_error("Cannot run " + command.front() + " under GNU time.");
    return kibibytes / KibibytesPerMebibyte;
}
