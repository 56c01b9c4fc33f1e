#pragma once

#include "File.h"

namespace KestObjects {

// Read-only means that the owner's write bit is clear, and binds root as well.
enum class FileAttributes : uint32_t { ReadOnly = 0x1, Archive = 0x20 };

enum class FileAccess { Exists = 0, Write = 1 };

} // namespace KestObjects

template<>
inline constexpr bool IsFlagSet<KestObjects::FileAttributes> = true;

// All failures raise CFileException.
namespace KestObjects::UnicodeFileSystem {

void Remove(const CUnicodeString& name);

// Makes an empty file that only the user can read, in place of any file or link of that name. A temporary file is
// emptied, and stays temporary.
void CreateAnew(const CUnicodeString& name);

// Overwrites the target in place.
void Copy(const CUnicodeString& source, const CUnicodeString& target);

FileAttributes GetAttributes(const CUnicodeString& name);
void SetAttributes(const CUnicodeString& name, FileAttributes attributes);

// A missing file has no access at all. Write access means that the file may be rewritten and also replaced within its
// folder.
bool AccessFile(const CUnicodeString& name, FileAccess access);

// The name within the folder; an absolute name stays as it is.
CUnicodeString Merge(const CUnicodeString& folder, const CUnicodeString& name);

// A name for the file that stays right when the current folder changes. Links are not resolved.
CUnicodeString GetFullPath(const CUnicodeString& name);

// The absolute form of a path, with its links resolved. The empty path is the current folder.
CUnicodeString NormalizePath(const CUnicodeString& path);

// The folder part of a path; empty for a bare name.
CUnicodeString GetDrivePath(const CUnicodeString& path);

// The folder that TMPDIR names, else the system's.
CUnicodeString GetTempFolder();

// The file of the loaded library that holds the address.
CUnicodeString GetModuleFileNameA(const void* module);

} // namespace KestObjects::UnicodeFileSystem

// Temporary files. Each is created empty and exclusively, under a name that no one can guess, and counts as temporary
// until it is deleted, kept or made permanent. One on disk has that name only once it is linked or made permanent:
// until then no other process sees it, its failures name the file that it is made for, or else its folder, and it is
// not left when the process ends, however it ends, but for the moment in which one takes the place of an existing file,
// and for a file system that cannot make files without a name (see TempFiles.cpp). All failures raise CFileException.
namespace KestObjects::UnicodeTempFile {

// In the temporary folder, readable by the user alone.
CUnicodeString New(std::u16string_view prefix);

// With the permissions of any new file. The target is the file that it is to become, when it is made for one.
CUnicodeString NewInDir(const CUnicodeString& folder, std::u16string_view prefix, const CUnicodeString& target = {});

// Its name works with CFileExt and the functions here, in this process only. It never touches the disk.
CUnicodeString NewInMemory();

bool IsTempFile(const CUnicodeString& name);
void Delete(const CUnicodeString& name);

// The temporary files that this process has; for finding leaks.
int Count();

// Gives files on disk, all in one folder, their names there, where others see them. They still count as temporary, and
// Delete removes them. The bytes of every one are on the disk before the first has its name, and the folder is synced
// once, after the last; a failure of that last step cannot undo the links, and is a warning. After another failure the
// files before the one that failed have their names.
void Link(std::span<const CUnicodeString> names);

// A linked file stays under its name and no longer counts as temporary. Any other file goes.
void Keep(const CUnicodeString& name) noexcept;

// Moves the file to the target in one atomic step; an existing target keeps its permissions. A target that is a link
// stays one, and the file behind it is replaced. A target that is read-only, open with FileMode::DenyWrite, or a link
// that leads nowhere, is refused. After a failure both files are as they were. A target that is not temporary is on the
// disk once this returns, and its folder is synced; a failure of that last step cannot undo the replacement, and is a
// warning.
void MakePermanent(const CUnicodeString& name, const CUnicodeString& target);

} // namespace KestObjects::UnicodeTempFile
