// Share modes are kept with advisory locks on four bytes far beyond the end of any file. An open file holds a shared
// lock on each byte that describes it, and then looks for others' locks on the bytes that describe its opponents. The
// locks belong to the open file and not to the process, so they work within a process as well as between processes.

#include "FileBacking.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace KestObjects {

namespace {

struct CShareRule {
    FileMode Mode;
    FileMode Opponent;
};

constexpr CShareRule ShareRules[] = {
    {FileMode::Read, FileMode::DenyRead},
    {FileMode::Write, FileMode::DenyWrite},
    {FileMode::DenyRead, FileMode::Read},
    {FileMode::DenyWrite, FileMode::Write},
};

struct flock LockOfMode(FileMode mode, short lockType)
{
    struct flock lock = {};
    lock.l_type = lockType;
    lock.l_whence = SEEK_SET;
    lock.l_start = std::numeric_limits<off_t>::max() - ToNumber(mode);
    lock.l_len = 1;
    return lock;
}

class CDiskFile : public CFileBacking {
public:
    explicit CDiskFile(std::u16string_view name)
        : m_name(name)
    {
    }

    ~CDiskFile() override
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    void Open(const std::string& path, FileMode mode);

    bool IsInMemory() const override { return false; }
    size_t Read(int64_t position, std::span<uint8_t> bytes) override;
    void Write(int64_t position, std::span<const uint8_t> bytes) override;
    int64_t GetLength() const override { return GetStatus().st_size; }
    void SetLength(int64_t length) override { CheckSystemCall(ftruncate(m_descriptor, length) == 0, m_name); }
    void Flush() override { CheckSystemCall(fdatasync(m_descriptor) == 0, m_name); }
    void Close() override { CheckSystemCall(close(std::exchange(m_descriptor, -1)) == 0, m_name); }

private:
    struct stat GetStatus() const;
    void ClaimShareMode(FileMode mode) const;

    std::u16string m_name;
    int m_descriptor = -1;
};

void CDiskFile::Open(const std::string& path, FileMode mode)
{
    // A shared lock needs read access. O_NONBLOCK keeps a named pipe from blocking us until it is refused.
    const bool isWriting = HasAny(mode, FileMode::Write);
    const int flags = (isWriting ? O_RDWR : O_RDONLY) | (HasAny(mode, FileMode::Create) ? O_CREAT : 0);
    m_descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, NewFilePermissions);
    CheckSystemCall(m_descriptor >= 0, m_name);

    const struct stat status = GetStatus();
    if (!S_ISREG(status.st_mode))
        throw CFileException(CFileException::Cause::NotAFile, m_name);
    if (isWriting && (status.st_mode & S_IWUSR) == 0)
        throw CFileException(CFileException::Cause::AccessDenied, m_name);
    ClaimShareMode(mode);

    // Some file systems write a file out at once when it has been truncated, even an empty one.
    if (HasAny(mode, FileMode::Create) && !HasAny(mode, FileMode::NoTruncate) && GetLength() > 0)
        SetLength(0);
}

// On a file system without locks the calls fail, and the file opens without protection.
void CDiskFile::ClaimShareMode(FileMode mode) const
{
    for (const CShareRule& rule : ShareRules) {
        if (!HasAny(mode, rule.Mode))
            continue;
        struct flock own = LockOfMode(rule.Mode, F_RDLCK);
        fcntl(m_descriptor, F_OFD_SETLK, &own);

        struct flock other = LockOfMode(rule.Opponent, F_WRLCK);
        if (fcntl(m_descriptor, F_OFD_GETLK, &other) == 0 && other.l_type != F_UNLCK && other.l_len != 0)
            throw CFileException(CFileException::Cause::SharingViolation, m_name);
    }
}

size_t CDiskFile::Read(int64_t position, std::span<uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = pread(m_descriptor, bytes.data() + done, bytes.size() - done, position + done);
        if (count == 0)
            break;
        CheckSystemCall(count > 0 || errno == EINTR, m_name);
        done += std::max<ssize_t>(count, 0);
    }
    return done;
}

void CDiskFile::Write(int64_t position, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = pwrite(m_descriptor, bytes.data() + done, bytes.size() - done, position + done);
        if (count == 0)
            throw CFileException(CFileException::Cause::DiskFull, m_name);
        CheckSystemCall(count > 0 || errno == EINTR, m_name);
        done += std::max<ssize_t>(count, 0);
    }
}

struct stat CDiskFile::GetStatus() const
{
    struct stat status = {};
    CheckSystemCall(fstat(m_descriptor, &status) == 0, m_name);
    return status;
}

} // namespace

std::unique_ptr<CFileBacking> OpenDiskFile(const CUnicodeString& name, FileMode mode)
{
    auto file = std::make_unique<CDiskFile>(GetNameInErrors(name));
    file->Open(LocateFile(name), mode);
    return file;
}

std::string ToSystemPath(const CUnicodeString& name)
{
    if (name.find(u'\0') != CUnicodeString::npos)
        throw CFileException(EINVAL, name);
    return ToUtf8(name);
}

void CheckSystemCall(bool hasSucceeded, std::u16string_view fileName, std::source_location location)
{
    if (hasSucceeded)
        return;
    const int error = errno;
    throw CFileException(error, fileName, location);
}

} // namespace KestObjects
