#include "CostWatch.h"

#include "Common.h"
#include "FileSystem.h"
#include "Findings.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/stat.h>

namespace {

constexpr int SlowDown = PIXELRY_SLOWDOWN;

// Short enough that a store which grows as fast as a disk in memory takes it is stopped some 10 MiB beyond its limit,
// and long enough that the watch takes a few hundredths of the processor.
constexpr auto Interval = std::chrono::milliseconds(5);

// Of st_blocks.
constexpr int64_t BlockBytes = 512;

constexpr int64_t Mebibyte = 1 << 20;

// A file counts once however many names and descriptors it has, with the room that it takes: a store may have holes.
class CStoreMeasure {
public:
    void Add(const std::filesystem::path& path)
    {
        struct stat status = {};
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && m_files.emplace(status.st_dev, status.st_ino).second)
            m_bytes += int64_t{status.st_blocks} * BlockBytes;
    }

    int64_t Bytes() const { return m_bytes; }

private:
    std::set<std::pair<dev_t, ino_t>> m_files;
    int64_t m_bytes = 0;
};

// Files come and go while the folder is listed, so a failure ends the listing and keeps what it has found.
template<class Iterator, class Visit>
void VisitFolder(const std::filesystem::path& folder, Visit visit)
{
    std::error_code error;
    for (Iterator entry(folder, error); !error && entry != Iterator(); entry.increment(error))
        visit(entry->path());
}

} // namespace

CCostWatch::CCostWatch(const CCostLimits& limits)
    : m_limits(limits)
    , m_tempFolder(std::filesystem::canonical(ToUtf8(UnicodeFileSystem::GetTempFolder())))
{
    Expect(pthread_getcpuclockid(pthread_self(), &m_clock) == 0);
    m_start = TimeTaken();
    m_watcher = std::jthread([this](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wakeUp;
        std::unique_lock lock(mutex);
        while (!wakeUp.wait_for(lock, stop, Interval, [&stop] { return stop.stop_requested(); }))
            Check(true);
    });
}

CCostWatch::~CCostWatch()
{
    m_watcher = {};
    Check(false);
}

std::chrono::nanoseconds CCostWatch::TimeTaken() const
{
    timespec time = {};
    Expect(clock_gettime(m_clock, &time) == 0);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec) - m_start;
}

// The files in the folder, and those open anywhere in it: with O_TMPFILE, or removed already.
int64_t CCostWatch::MeasureStore() const
{
    CStoreMeasure store;
    VisitFolder<std::filesystem::recursive_directory_iterator>(m_tempFolder,
                                                               [&](const auto& path) { store.Add(path); });
    VisitFolder<std::filesystem::directory_iterator>("/proc/self/fd", [&](const std::filesystem::path& descriptor) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(descriptor, error);
        if (!error && target.starts_with(m_tempFolder + '/'))
            store.Add(descriptor);
    });
    return store.Bytes();
}

void CCostWatch::Check(bool isStoreMeasured) const
{
    using std::chrono::milliseconds;
    if (const auto time = std::chrono::duration_cast<milliseconds>(TimeTaken()); time > SlowDown * m_limits.Time) {
        const auto inMilliseconds = [](milliseconds span) { return std::to_string(span.count()) + " ms"; };
        std::string text = "The input has taken " + inMilliseconds(time) + " of the processor, more than "
                           + inMilliseconds(SlowDown * m_limits.Time);
        if (SlowDown > 1)
            text += ", which this build allows for the " + inMilliseconds(m_limits.Time) + " of a release build";
        ReportFinding(text + ".");
    }
    if (const int64_t bytes = isStoreMeasured ? MeasureStore() : 0; bytes > m_limits.TempBytes) {
        ReportFinding("The temporary files take " + std::to_string(bytes / Mebibyte) + " MiB, more than "
                      + std::to_string(m_limits.TempBytes / Mebibyte) + " MiB.");
    }
}
