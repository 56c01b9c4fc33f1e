// Loaded before the system's library (LD_PRELOAD), it writes down the calls of a program that sync files and give them
// names, in their order, one to a line of the file that PIXELRY_CALL_JOURNAL names:
//   datasync FILE    fdatasync
//   sync FILE        fsync
//   name FILE PATH   linkat, rename and renameat2, when they succeed
// where FILE is the number of the file on its disk, or of the folder that was synced.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

template<class Function>
Function* Hidden(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Leaves errno as the call left it.
void Note(const std::string& line)
{
    const char* const journal = getenv("PIXELRY_CALL_JOURNAL");
    if (journal == nullptr)
        return;
    const int error = errno;
    const int descriptor = open(journal, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        const std::string text = line + '\n';
        std::ignore = write(descriptor, text.data(), text.size());
        close(descriptor);
    }
    errno = error;
}

int NoteSync(int result, const char* call, int descriptor)
{
    struct stat status = {};
    if (result == 0)
        Note(std::string(call) + ' ' + (fstat(descriptor, &status) == 0 ? std::to_string(status.st_ino) : "?"));
    return result;
}

int NoteNaming(int result, int folder, const char* path)
{
    struct stat status = {};
    if (result == 0 && fstatat(folder, path, &status, AT_SYMLINK_NOFOLLOW) == 0)
        Note("name " + std::to_string(status.st_ino) + ' ' + path);
    return result;
}

} // namespace

extern "C" {

int fdatasync(int descriptor)
{
    static auto* const hidden = Hidden<int(int)>("fdatasync");
    return NoteSync(hidden(descriptor), "datasync", descriptor);
}

int fsync(int descriptor)
{
    static auto* const hidden = Hidden<int(int)>("fsync");
    return NoteSync(hidden(descriptor), "sync", descriptor);
}

int linkat(int oldFolder, const char* oldPath, int newFolder, const char* newPath, int flags) noexcept
{
    static auto* const hidden = Hidden<int(int, const char*, int, const char*, int)>("linkat");
    return NoteNaming(hidden(oldFolder, oldPath, newFolder, newPath, flags), newFolder, newPath);
}

int rename(const char* oldPath, const char* newPath) noexcept
{
    static auto* const hidden = Hidden<int(const char*, const char*)>("rename");
    return NoteNaming(hidden(oldPath, newPath), AT_FDCWD, newPath);
}

int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath, unsigned flags) noexcept
{
    static auto* const hidden = Hidden<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return NoteNaming(hidden(oldFolder, oldPath, newFolder, newPath, flags), newFolder, newPath);
}

} // extern "C"
