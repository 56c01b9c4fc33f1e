// A fortified header would define some of these functions itself.
#undef _FORTIFY_SOURCE

#include "Injection.h"

#include <array>
#include <bitset>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The loader allocates before the sanitizers have started, and before it can be asked for a symbol.
#define BEFORE_START [[gnu::no_sanitize("address", "undefined")]]

extern "C" void* __libc_malloc(size_t bytes);
extern "C" [[gnu::weak]] void* __interceptor_malloc(size_t bytes);

namespace {

constinit bool isInjecting = false;
constinit bool lacksAnonymousFiles = false;
constinit CFault currentFault;
constinit int callCount = 0;
constinit std::bitset<FD_SETSIZE> writtenDescriptors;

// Far more than any operation takes. Kept without allocating, so that the allocations counted are the library's.
constinit std::array<CFileStep, 1024> fileSteps{};
constinit int fileStepCount = 0;

void NoteStep(CFileStep::Kind step, const struct stat& file)
{
    if (isInjecting && fileStepCount < std::ssize(fileSteps))
        fileSteps[fileStepCount++] = {step, file.st_ino};
}

void NoteStepOf(CFileStep::Kind step, int descriptor)
{
    struct stat file = {};
    if (fstat(descriptor, &file) == 0)
        NoteStep(step, file);
}

void NoteNaming(int folder, const char* path)
{
    struct stat file = {};
    if (fstatat(folder, path, &file, AT_SYMLINK_NOFOLLOW) == 0)
        NoteStep(CFileStep::Naming, file);
}

// Counts the call, and sets errno when it is to fail.
BEFORE_START bool Fails(SystemCalls calls, int error)
{
    if (!isInjecting || calls != currentFault.Calls)
        return false;
    const int index = callCount++;
    if (index < currentFault.CallIndex)
        return false;
    if (index > currentFault.CallIndex && currentFault.Effect == FaultEffect::FailsOnce)
        return false;
    if (currentFault.Effect == FaultEffect::KillsProcess)
        raise(SIGKILL);
    errno = error;
    return true;
}

// The function that ours hides: the sanitizer's, or else the system's.
template<class Function>
Function* Hidden(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

CInjection::CInjection(const CFault& fault)
{
    currentFault = fault;
    callCount = 0;
    fileStepCount = 0;
    writtenDescriptors.reset();
    isInjecting = true;
}

CInjection::~CInjection()
{
    isInjecting = false;
}

int CInjection::CallCount() const
{
    return callCount;
}

std::span<const CFileStep> CInjection::FileSteps() const
{
    return std::span(fileSteps).first(fileStepCount);
}

CWithoutAnonymousFiles::CWithoutAnonymousFiles()
{
    lacksAnonymousFiles = true;
}

CWithoutAnonymousFiles::~CWithoutAnonymousFiles()
{
    lacksAnonymousFiles = false;
}

extern "C" {

// What fits on the disk is written before the failure.
ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t position)
{
    static auto* const hidden = Hidden<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    if (isInjecting)
        writtenDescriptors.set(descriptor);
    if (!Fails(SystemCalls::Writes, ENOSPC))
        return hidden(descriptor, bytes, count, position);
    if (position >= lseek(descriptor, 0, SEEK_END))
        hidden(descriptor, bytes, count / 2, position);
    return -1;
}

int ftruncate(int descriptor, off_t length) noexcept
{
    static auto* const hidden = Hidden<int(int, off_t)>("ftruncate");
    return Fails(SystemCalls::Writes, EIO) ? -1 : hidden(descriptor, length);
}

// No test cuts the power, so none waits for the disk.
int fdatasync(int descriptor)
{
    if (Fails(SystemCalls::Writes, EIO))
        return -1;
    NoteStepOf(CFileStep::DataSync, descriptor);
    return 0;
}

// The library syncs folders alone with it.
int fsync(int descriptor)
{
    if (Fails(SystemCalls::FolderSyncs, EIO))
        return -1;
    NoteStepOf(CFileStep::FolderSync, descriptor);
    return 0;
}

int rename(const char* oldPath, const char* newPath) noexcept
{
    static auto* const hidden = Hidden<int(const char*, const char*)>("rename");
    if (Fails(SystemCalls::Writes, ENOSPC) || hidden(oldPath, newPath) != 0)
        return -1;
    NoteNaming(AT_FDCWD, newPath);
    return 0;
}

int linkat(int oldFolder, const char* oldPath, int newFolder, const char* newPath, int flags) noexcept
{
    static auto* const hidden = Hidden<int(int, const char*, int, const char*, int)>("linkat");
    if (Fails(SystemCalls::Writes, ENOSPC) || hidden(oldFolder, oldPath, newFolder, newPath, flags) != 0)
        return -1;
    NoteNaming(newFolder, newPath);
    return 0;
}

// A network file system tells only here that writes were lost. The descriptor is closed all the same.
int close(int descriptor)
{
    static auto* const hidden = Hidden<int(int)>("close");
    const int result = hidden(descriptor);
    if (!isInjecting || !writtenDescriptors.test(descriptor))
        return result;
    writtenDescriptors.reset(descriptor);
    return Fails(SystemCalls::Writes, EIO) ? -1 : result;
}

int open(const char* path, int flags, ...)
{
    static auto* const hidden = Hidden<int(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const bool isAnonymous = (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t permissions = (flags & O_CREAT) != 0 || isAnonymous ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (isAnonymous && lacksAnonymousFiles) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Fails(SystemCalls::Reads, EMFILE) ? -1 : hidden(path, flags, permissions);
}

// The argument is an integer or a pointer, which the system's fcntl reads alike.
int fcntl(int descriptor, int command, ...)
{
    static auto* const hidden = Hidden<int(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void* const argument = va_arg(arguments, void*);
    va_end(arguments);
    const bool isWriteLock =
        (command == F_OFD_SETLK || command == F_SETLK) && static_cast<const struct flock*>(argument)->l_type == F_WRLCK;
    return isWriteLock && Fails(SystemCalls::Reads, ENOLCK) ? -1 : hidden(descriptor, command, argument);
}

ssize_t pread(int descriptor, void* bytes, size_t count, off_t position)
{
    static auto* const hidden = Hidden<ssize_t(int, void*, size_t, off_t)>("pread");
    return Fails(SystemCalls::Reads, EIO) ? -1 : hidden(descriptor, bytes, count, position);
}

BEFORE_START void* malloc(size_t bytes) noexcept
{
    if (Fails(SystemCalls::Allocations, ENOMEM))
        return nullptr;
    return __interceptor_malloc != nullptr ? __interceptor_malloc(bytes) : __libc_malloc(bytes);
}

int mprotect(void* address, size_t bytes, int protection) noexcept
{
    static auto* const hidden = Hidden<int(void*, size_t, int)>("mprotect");
    return Fails(SystemCalls::Allocations, ENOMEM) ? -1 : hidden(address, bytes, protection);
}

} // extern "C"

// The sanitizer's operator does not go through malloc. The standard one does, and that is not a second call.
void* operator new(size_t bytes)
{
    static auto* const hidden = Hidden<void*(size_t)>("_Znwm");
    if (Fails(SystemCalls::Allocations, ENOMEM))
        throw std::bad_alloc();
    const bool wasInjecting = std::exchange(isInjecting, false);
    void* const block = hidden(bytes);
    isInjecting = wasInjecting;
    return block;
}
