/*
 * Carries out file operations on names that may stand for an ordinary path, a temporary file on
 * disk or a file in memory. Calls that inspect or change a file's permissions find it through
 * LocateFile, since a temporary file may open under another path than its name. Removing and
 * creating branch off to the temporary file code first, so that its list stays in step with the
 * disk. Failed system calls raise a file exception with the caller's name in it, which AccessFile
 * alone turns into a plain false.
 */
#include "FileSystem.h"

#include "FileBacking.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace KestObjects::UnicodeFileSystem {

namespace {

constexpr int CopyBlockBytes = 0x40000;
constexpr char16_t Separator = u'/';

// ALLPERMS covers the set-id and sticky bits as well as the access bits, so SetAttributes can hand
// the result back to chmod without dropping them.
mode_t GetPermissions(const CUnicodeString& name)
{
    struct stat status = {};
    CheckSystemCall(stat(LocateFile(name).c_str(), &status) == 0, name);
    return status.st_mode & ALLPERMS;
}

bool IsAllowed(const CUnicodeString& path, int access)
{
    // AT_EACCESS judges by the effective user and group, as opening the file would; without it the
    // real ones count.
    return faccessat(AT_FDCWD, LocateFile(path).c_str(), access, AT_EACCESS) == 0;
}

} // namespace

void Remove(const CUnicodeString& name)
{
    if (UnicodeTempFile::IsTempFile(name))
        return UnicodeTempFile::Delete(name);
    // The system lets anyone who may write to the folder unlink a file, whatever the file's own
    // mode, so the read-only rule has to be enforced here.
    if (HasAny(GetAttributes(name), FileAttributes::ReadOnly))
        throw CFileException(CFileException::Cause::AccessDenied, name);
    CheckSystemCall(unlink(ToSystemPath(name).c_str()) == 0, name);
}

void CreateAnew(const CUnicodeString& name)
{
    if (UnicodeTempFile::IsTempFile(name))
        return EmptyTempFile(name);
    const std::string path = ToSystemPath(name);
    // The result is ignored because the file need not exist. If an old file could not be removed,
    // O_EXCL makes the open below fail, and that failure is the one reported.
    unlink(path.c_str());
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    CheckSystemCall(descriptor >= 0, name);
    close(descriptor);
}

void Copy(const CUnicodeString& source, const CUnicodeString& target)
{
    CArray<uint8_t> block(CopyBlockBytes);
    CFileExt input(source, FileMode::Read | FileMode::DenyWrite);
    CFileExt output(target, FileMode::Write | FileMode::Create | FileMode::Exclusive);
    // Read gives 0 at the end of the input, which ends the loop. A file of 600000 bytes goes over
    // as 262144, 262144 and 75712, so only the first count bytes of the block are written.
    while (const size_t count = input.Read(block))
        output.Write(std::span(block).first(count));
    output.Close();
}

FileAttributes GetAttributes(const CUnicodeString& name)
{
    // A file in memory has no mode to ask for, so it is tested first and is never read-only. On
    // disk only the owner's write bit counts: 0444 is read-only, 0644 and 0600 are not.
    const bool isReadOnly = FindMemoryFile(name) == nullptr && (GetPermissions(name) & S_IWUSR) == 0;
    return FileAttributes::Archive | FlagIf(isReadOnly, FileAttributes::ReadOnly);
}

void SetAttributes(const CUnicodeString& name, FileAttributes attributes)
{
    const mode_t current = GetPermissions(name);
    // Setting read-only clears all three write bits, but lifting it gives back only the owner's:
    // 0664 becomes 0444 and then 0644.
    const mode_t wanted =
        HasAny(attributes, FileAttributes::ReadOnly) ? current & ~(S_IWUSR | S_IWGRP | S_IWOTH) : current | S_IWUSR;
    // Only the owner or root may call chmod, so skipping a change that is none lets other users
    // ask for the state the file already has.
    if (wanted != current)
        CheckSystemCall(chmod(LocateFile(name).c_str(), wanted) == 0, name);
}

bool AccessFile(const CUnicodeString& name, FileAccess access)
{
    try {
        // Read before the test for Exists, because this is what raises for a missing file and so
        // makes the answer false.
        const bool isReadOnly = HasAny(GetAttributes(name), FileAttributes::ReadOnly);
        if (access == FileAccess::Exists || FindMemoryFile(name) != nullptr)
            return true;
        // The folder must be writable too, since replacing a file makes and renames entries there.
        // NormalizePath gives a bare name its folder; GetDrivePath alone would return an empty
        // one.
        return !isReadOnly && IsAllowed(name, W_OK) && IsAllowed(GetDrivePath(NormalizePath(name)), W_OK | X_OK);
    } catch (const CFileException&) {
        return false;
    }
}

CUnicodeString Merge(const CUnicodeString& folder, const CUnicodeString& name)
{
    // A name that starts at the root wins over the folder: "/a" and "b" give "/a/b", "/a" and "/b"
    // give "/b".
    if (folder.empty() || name.starts_with(Separator))
        return name;
    return folder.ends_with(Separator) ? folder + name : folder + Separator + name;
}

CUnicodeString GetFullPath(const CUnicodeString& name)
{
    // The name of a file in memory is a key in the list of temporary files, not a path, so it must
    // stay unchanged to be found again.
    return name.starts_with(Separator) || FindMemoryFile(name) != nullptr ? name : Merge(NormalizePath({}), name);
}

CUnicodeString NormalizePath(const CUnicodeString& path)
{
    std::error_code error;
    std::filesystem::path normal = std::filesystem::absolute(path.empty() ? "." : ToSystemPath(path), error);
    // Resolves links in the part of the path that exists and accepts a missing rest, so a file
    // that is yet to be made can be normalized.
    if (!error)
        normal = std::filesystem::weakly_canonical(normal, error);
    if (error == std::errc::not_enough_memory)
        GenCheck(ERR_ALLOC);
    if (error)
        throw CFileException(error.value(), path);
    return ToUnicode(normal.native());
}

// Keeps the separator: "/a/b.txt" gives "/a/", and "b.txt" gives an empty string.
CUnicodeString GetDrivePath(const CUnicodeString& path)
{
    const size_t separator = path.rfind(Separator);
    return separator != CUnicodeString::npos ? path.substr(0, separator + 1) : CUnicodeString();
}

CUnicodeString GetTempFolder()
{
    // secure_getenv gives null in a process that runs with raised privileges, which then falls
    // back to /tmp, as with an unset or empty variable.
    const char* const folder = secure_getenv("TMPDIR");
    return GetFullPath(ToUnicode(folder != nullptr && *folder != '\0' ? folder : "/tmp"));
}

// Any address inside a loaded library will do, since dladdr looks up the library that contains it.
CUnicodeString GetModuleFileNameA(const void* module)
{
    Dl_info library = {};
    Assert(dladdr(module, &library) != 0);
    return NormalizePath(ToUnicode(library.dli_fname));
}

} // namespace KestObjects::UnicodeFileSystem
