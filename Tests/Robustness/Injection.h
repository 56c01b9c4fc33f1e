#pragma once

// Makes the system fail under the library, which has no hook for it: this program defines malloc, pwrite and the like
// itself, so the loader binds every library to them.

#include <limits>
#include <span>
#include <sys/types.h>

enum class SystemCalls {
    Writes,      // pwrite, ftruncate, fdatasync, rename, linkat, and close of a file that was written
    Reads,       // open, pread, and fcntl when it takes a write lock
    Allocations, // malloc, operator new, mprotect
    FolderSyncs, // fsync, which only folders get
};

enum class FaultEffect {
    FailsOnce,
    KeepsFailing, // every later call of the kind as well, like a full disk
    KillsProcess,
};

struct CFault {
    static constexpr int Never = std::numeric_limits<int>::max();

    SystemCalls Calls = SystemCalls::Writes;
    FaultEffect Effect = FaultEffect::FailsOnce;
    int CallIndex = Never; // from 0
};

// What a call did that decides whether a file and its name survive a power cut.
struct CFileStep {
    enum Kind { DataSync, Naming, FolderSync };

    Kind Step = DataSync;
    ino_t File = 0; // the file that was synced or that got a name, or the folder that was synced
};

// The fault is in force while this object lives.
class CInjection {
public:
    explicit CInjection(const CFault& fault);
    CInjection(const CInjection&) = delete;
    CInjection& operator=(const CInjection&) = delete;
    ~CInjection();

    // The calls of the fault's kind so far.
    int CallCount() const;

    // Those of the calls that succeeded so far, whatever the fault's kind, in their order: fdatasync, linkat, rename
    // and fsync. Only the first steps are kept, as many as there is room for.
    std::span<const CFileStep> FileSteps() const;
};

// While it lives, no file system can make a file without a name (O_TMPFILE), as some network ones cannot.
class CWithoutAnonymousFiles {
public:
    CWithoutAnonymousFiles();
    CWithoutAnonymousFiles(const CWithoutAnonymousFiles&) = delete;
    CWithoutAnonymousFiles& operator=(const CWithoutAnonymousFiles&) = delete;
    ~CWithoutAnonymousFiles();
};
