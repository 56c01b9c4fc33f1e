#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>

// What an input may cost. The time is that of the processor on the thread that runs the input, so that a busy machine
// makes no finding, in a release build: other builds allow as much longer as they are slower. The temporary store is
// the room on the disk that the files in the temporary folder take, with a name or without one, for as long as they
// exist or are open.
struct CCostLimits {
    std::chrono::milliseconds Time{};
    int64_t TempBytes = 0;
};

// Watches the input that runs on the thread that made it, from a thread of its own, and reports a finding as soon as
// the input goes beyond a limit: a hollow file is stopped before it fills the disk.
class CCostWatch {
public:
    explicit CCostWatch(const CCostLimits& limits);
    CCostWatch(const CCostWatch&) = delete;
    CCostWatch& operator=(const CCostWatch&) = delete;
    ~CCostWatch();

private:
    std::chrono::nanoseconds TimeTaken() const;
    int64_t MeasureStore() const;
    void Check(bool isStoreMeasured) const;

    CCostLimits m_limits;
    clockid_t m_clock{};
    std::chrono::nanoseconds m_start{};
    std::string m_tempFolder; // with its links resolved, as the descriptors name it
    std::jthread m_watcher;
};
