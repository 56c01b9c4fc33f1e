#pragma once

#include "Array.h"
#include "File.h"

#include <sys/stat.h>

namespace KestObjects {

// Where the bytes of an open file are.
class CFileBacking {
public:
    CFileBacking() = default;
    CFileBacking(const CFileBacking&) = delete;
    CFileBacking& operator=(const CFileBacking&) = delete;
    virtual ~CFileBacking() = default;

    virtual bool IsInMemory() const = 0;
    virtual size_t Read(int64_t position, std::span<uint8_t> bytes) = 0;
    virtual void Write(int64_t position, std::span<const uint8_t> bytes) = 0;
    virtual int64_t GetLength() const = 0;
    virtual void SetLength(int64_t length) = 0;
    virtual void Flush() { }
    virtual void Close() { }
};

// Before the umask.
inline constexpr mode_t NewFilePermissions = 0666;

std::unique_ptr<CFileBacking> OpenDiskFile(const CUnicodeString& name, FileMode mode);

// Refuses a name that the system would cut short.
std::string ToSystemPath(const CUnicodeString& name);

// Where the system opens the file of that name. A temporary file on disk opens through its descriptor, or under a name
// that the caller does not know.
std::string LocateFile(const CUnicodeString& name);

// The name that the failures of a file give. For a temporary file on disk it is that of the file or folder where its
// bytes are to be found once it is in place.
std::u16string GetNameInErrors(std::u16string_view name);

// Raises the system's last error unless the call has succeeded.
void CheckSystemCall(bool hasSucceeded, std::u16string_view fileName,
                     std::source_location location = std::source_location::current());

using CMemoryFileBytes = CArray<uint8_t>;

// Null unless the name is that of a temporary file in memory.
std::shared_ptr<CMemoryFileBytes> FindMemoryFile(const CUnicodeString& name);

std::unique_ptr<CFileBacking> OpenMemoryFile(std::shared_ptr<CMemoryFileBytes> bytes);

// Empties a temporary file, and makes one on disk readable by the user alone.
void EmptyTempFile(const CUnicodeString& name);

} // namespace KestObjects
