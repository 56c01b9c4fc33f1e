#pragma once

#include "Errors.h"
#include "FlagSet.h"
#include "Heap.h"

#include <cstdint>
#include <memory>
#include <span>

namespace KestObjects {

enum class FileMode : uint32_t {
    Read = 0x1,
    Write = 0x2,

    // What no one else may do while the file is open, in this process or in another that uses this class.
    DenyRead = 0x10,
    DenyWrite = 0x20,
    Exclusive = DenyRead | DenyWrite,

    Create = 0x1000,     // creates a missing file and empties an existing one
    NoTruncate = 0x2000, // with Create: leaves an existing file as it is
};

} // namespace KestObjects

template<>
inline constexpr bool IsFlagSet<KestObjects::FileMode> = true;

namespace KestObjects {

// A failure of a file or of the file system. Its key is ERR_FILE.
class CFileException : public CKestException {
public:
    enum class Cause {
        System,
        NotFound,
        NotAFile,
        AccessDenied,
        NotReplaceable,
        SharingViolation,
        DiskFull,
        EndOfFile,
        DanglingLink
    };

    CFileException(Cause cause, std::u16string_view fileName,
                   std::source_location location = std::source_location::current());

    // From a value of errno.
    CFileException(int systemError, std::u16string_view fileName,
                   std::source_location location = std::source_location::current());

    ~CFileException() override;

    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

class CFileBacking;

// An open file, on disk or in memory. Nothing is buffered: every read and write is a call of the system. All failures
// raise CFileException.
class CFileExt : public CHeapObject {
public:
    CFileExt();
    CFileExt(const CUnicodeString& name, FileMode mode);
    CFileExt(const CFileExt&) = delete;
    CFileExt& operator=(const CFileExt&) = delete;

    // Cannot report a failure: whoever has written calls Close first.
    ~CFileExt();

    // A file that is read-only, or that another holder's mode forbids, is refused before a byte of it is lost.
    void Open(const CUnicodeString& name, FileMode mode);

    // Both do nothing for a closed file. Abort drops a failure.
    void Close();
    void Abort() noexcept;

    bool IsOpen() const { return m_backing != nullptr; }
    bool isMemoryFile() const;

    // Stays known after the file is closed.
    const CUnicodeString& GetFileName() const { return m_name; }

    // Returns the count read, which falls short only at the end of the file.
    size_t Read(std::span<uint8_t> bytes);

    // Reads exactly that many bytes, or raises with the cause EndOfFile.
    void ReadRecord(std::span<uint8_t> bytes);

    void Write(std::span<const uint8_t> bytes);

    // A position may lie beyond the end.
    void Seek(int64_t position);
    int64_t SeekToEnd() { return m_position = GetLength(); }
    int64_t GetPosition() const { return m_position; }

    int64_t GetLength() const;
    void SetLength(int64_t length);

    // Waits until the bytes are on the disk. That is slow, and of no use for a file that is only temporary.
    void Flush();

private:
    CFileBacking& Backing() const;

    CUnicodeString m_name;
    std::unique_ptr<CFileBacking> m_backing;
    int64_t m_position = 0;
};

} // namespace KestObjects
