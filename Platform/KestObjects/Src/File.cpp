/*
 * Keeps a name and a position for an open file and passes each operation to a backing, on disk or
 * in memory, which Open chooses by the name. The backings know no position of their own. System
 * errors are sorted into a few causes that callers can tell apart.
 */
#include "File.h"

#include "FileBacking.h"

#include <cerrno>
#include <system_error>

namespace KestObjects {

namespace {

using Cause = CFileException::Cause;

Cause CauseOf(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return Cause::NotFound;
    case EISDIR:
        return Cause::NotAFile;
    case EACCES:
    case EPERM:
    case EROFS:
        return Cause::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Cause::DiskFull;
    default:
        return Cause::System;
    }
}

std::string_view Describe(Cause cause)
{
    switch (cause) {
    case Cause::NotFound:
        return "It does not exist.";
    case Cause::NotAFile:
        return "It is a folder or a device.";
    case Cause::AccessDenied:
        return "It is read-only.";
    case Cause::NotReplaceable:
        return "It is read-only, or holds further pages that would be lost.";
    case Cause::SharingViolation:
        return "It is in use.";
    case Cause::DiskFull:
        return "The disk is full.";
    case Cause::EndOfFile:
        return "It ends too early.";
    case Cause::DanglingLink:
        return "It is a link to a file that does not exist.";
    case Cause::System:
        break;
    }
    return {};
}

} // namespace

CFileException::CFileException(Cause cause, std::u16string_view fileName, std::source_location location)
    : CKestException(ERR_FILE, fileName, location, Describe(cause))
    , m_cause(cause)
{
}

// The text comes from the system and is finer than the cause: ENOSPC and EDQUOT are both DiskFull
// but read differently.
CFileException::CFileException(int systemError, std::u16string_view fileName, std::source_location location)
    : CKestException(ERR_FILE, fileName, location, std::generic_category().message(systemError) + '.')
    , m_cause(CauseOf(systemError))
{
}

CFileException::~CFileException() = default;

CFileExt::CFileExt() = default;

CFileExt::CFileExt(const CUnicodeString& name, FileMode mode)
{
    Open(name, mode);
}

CFileExt::~CFileExt() = default;

void CFileExt::Open(const CUnicodeString& name, FileMode mode)
{
    Assert(!IsOpen());
    // Create is accepted only together with Write.
    Assert(HasAny(mode, FileMode::Write) || (HasAny(mode, FileMode::Read) && !HasAny(mode, FileMode::Create)));
    m_name = name;
    m_position = 0;

    if (const auto bytes = FindMemoryFile(name)) {
        m_backing = OpenMemoryFile(bytes);
        // A memory backing is not told the mode, so it is emptied here; a disk file truncates
        // itself while it opens.
        if (HasAny(mode, FileMode::Create) && !HasAny(mode, FileMode::NoTruncate))
            SetLength(0);
    } else {
        m_backing = OpenDiskFile(name, mode);
    }
}

void CFileExt::Close()
{
    // Moved out first, so that this object lets go of the backing even if closing it throws.
    if (const auto backing = std::move(m_backing))
        backing->Close();
}

// Skips the backing's Close, so a disk file's descriptor is closed by its destructor and a failure
// of that goes unreported.
void CFileExt::Abort() noexcept
{
    m_backing.reset();
}

bool CFileExt::isMemoryFile() const
{
    return Backing().IsInMemory();
}

size_t CFileExt::Read(std::span<uint8_t> bytes)
{
    const size_t count = Backing().Read(m_position, bytes);
    m_position += count;
    return count;
}

void CFileExt::ReadRecord(std::span<uint8_t> bytes)
{
    // A short read has already advanced the position by the bytes it got when this throws.
    if (Read(bytes) < bytes.size())
        throw CFileException(Cause::EndOfFile, m_name);
}

void CFileExt::Write(std::span<const uint8_t> bytes)
{
    Backing().Write(m_position, bytes);
    // Reached only if the whole write succeeded; after a failure the position is unchanged, though
    // some bytes may be written.
    m_position += std::ssize(bytes);
}

void CFileExt::Seek(int64_t position)
{
    if (position < 0)
        throw CFileException(EINVAL, m_name);
    // The length is not consulted, so the position may lie beyond the end.
    m_position = position;
}

int64_t CFileExt::GetLength() const
{
    return Backing().GetLength();
}

void CFileExt::SetLength(int64_t length)
{
    // The position stays: cutting a file to 10 bytes at position 50 leaves it at 50.
    Backing().SetLength(length);
}

void CFileExt::Flush()
{
    Backing().Flush();
}

CFileBacking& CFileExt::Backing() const
{
    Assert(IsOpen());
    return *m_backing;
}

} // namespace KestObjects
