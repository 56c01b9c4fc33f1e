#include "FileBacking.h"
#include "FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/random.h>
#include <unistd.h>

namespace KestObjects {

namespace {

constexpr mode_t PrivatePermissions = S_IRUSR | S_IWUSR;

// 80 bits: no two names are ever the same.
constexpr std::u16string_view NameLetters = u"0123456789abcdefghijklmnopqrstuv";
constexpr int RandomLetters = 16;

// Copying it allocates nothing, so a file can be deleted when no memory is left.
struct CTempFileEntry {
    bool IsPrivate = false;
    std::shared_ptr<const std::string> Path; // of a file on disk
    std::shared_ptr<CMemoryFileBytes> Bytes; // of a file in memory
};

// The temporary files of this process. The list is on none of our heaps.
class CTempFileList {
public:
    void Add(std::u16string_view name, CTempFileEntry entry)
    {
        const std::scoped_lock lock(m_mutex);
        m_entries.emplace(name, std::move(entry));
    }

    std::optional<CTempFileEntry> Find(std::u16string_view name)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_entries.find(name);
        return found != m_entries.end() ? std::optional(found->second) : std::nullopt;
    }

    void Remove(std::u16string_view name) noexcept
    {
        const std::scoped_lock lock(m_mutex);
        if (const auto found = m_entries.find(name); found != m_entries.end())
            m_entries.erase(found);
    }

    int Count()
    {
        const std::scoped_lock lock(m_mutex);
        return static_cast<int>(m_entries.size());
    }

private:
    std::mutex m_mutex;
    std::map<std::u16string, CTempFileEntry, std::less<>> m_entries;
} tempFiles;

CUnicodeString MakeRandomName(std::u16string_view prefix)
{
    std::array<uint8_t, RandomLetters> random{};
    CheckSystemCall(getrandom(random.data(), random.size(), 0) == RandomLetters, prefix);
    CUnicodeString name(prefix);
    for (const uint8_t value : random)
        name += NameLetters[value % NameLetters.size()];
    return name + u".tmp";
}

CUnicodeString NewOnDisk(const CUnicodeString& folder, std::u16string_view prefix, mode_t permissions)
{
    CUnicodeString name = UnicodeFileSystem::Merge(folder, MakeRandomName(prefix));
    const auto path = std::make_shared<const std::string>(ToSystemPath(name));

    // Listed first, since that may fail and is the easier to undo.
    tempFiles.Add(name, {permissions == PrivatePermissions, path, nullptr});
    const int descriptor = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (descriptor < 0) {
        const int error = errno;
        tempFiles.Remove(name);
        throw CFileException(error, folder);
    }
    close(descriptor);
    return name;
}

// The file that a temporary one is to become.
class CReplacedFile {
public:
    explicit CReplacedFile(const CUnicodeString& name)
        : m_name(name)
        , m_realName(UnicodeFileSystem::NormalizePath(name))
        , m_isTemporary(UnicodeTempFile::IsTempFile(name))
    {
        m_exists = stat(ToSystemPath(m_realName).c_str(), &m_status) == 0;

        // Refuses a file that we may not write, and keeps readers off it until it is replaced.
        if (m_exists)
            m_claim.Open(name, FileMode::Write);
    }

    bool Exists() const { return m_exists; }

    // False, with nothing done, when the file lies on another file system.
    bool ReplaceWith(const CUnicodeString& name) const
    {
        const std::string path = ToSystemPath(name);
        if (m_exists) {
            // Only root may give a file away; for anyone else the replacement is their own.
            std::ignore = chown(path.c_str(), m_status.st_uid, m_status.st_gid);
            CheckSystemCall(chmod(path.c_str(), m_status.st_mode & ACCESSPERMS) == 0, m_name);
        }
        if (!m_isTemporary)
            CFileExt(name, FileMode::Read).Flush();

        const std::string realPath = ToSystemPath(m_realName);
        const bool isRenamed = rename(path.c_str(), realPath.c_str()) == 0;
        CheckSystemCall(isRenamed || errno == EXDEV, m_name);
        if (isRenamed)
            tempFiles.Remove(name);
        return isRenamed;
    }

    void ReplaceWithCopyOf(const CUnicodeString& name) const
    {
        const CUnicodeString copy = NewOnDisk(UnicodeFileSystem::GetDrivePath(m_realName), u".",
                                              m_exists ? PrivatePermissions : NewFilePermissions);
        try {
            UnicodeFileSystem::Copy(name, copy);
            CheckSystemCall(ReplaceWith(copy), m_name);
        } catch (...) {
            RunOrWarn([&] { UnicodeTempFile::Delete(copy); });
            throw;
        }
    }

private:
    const CUnicodeString& m_name;
    CUnicodeString m_realName; // a link stays, and the file behind it is replaced
    bool m_isTemporary;
    bool m_exists = false;
    struct stat m_status = {};
    CFileExt m_claim;
};

} // namespace

std::shared_ptr<CMemoryFileBytes> FindMemoryFile(const CUnicodeString& name)
{
    return tempFiles.Find(name).value_or(CTempFileEntry()).Bytes;
}

namespace UnicodeTempFile {

CUnicodeString New(std::u16string_view prefix)
{
    return NewOnDisk(UnicodeFileSystem::GetTempFolder(), prefix, PrivatePermissions);
}

CUnicodeString NewInDir(const CUnicodeString& folder, std::u16string_view prefix)
{
    return NewOnDisk(folder, prefix, NewFilePermissions);
}

CUnicodeString NewInMemory()
{
    CUnicodeString name = MakeRandomName(u"memory://");
    tempFiles.Add(name, {true, nullptr, std::make_shared<CMemoryFileBytes>()});
    return name;
}

bool IsTempFile(const CUnicodeString& name)
{
    return tempFiles.Find(name).has_value();
}

void Delete(const CUnicodeString& name)
{
    const std::optional<CTempFileEntry> entry = tempFiles.Find(name);
    Assert(entry.has_value());
    tempFiles.Remove(name);
    if (entry->Path != nullptr)
        CheckSystemCall(unlink(entry->Path->c_str()) == 0 || errno == ENOENT, name);
}

int Count()
{
    return tempFiles.Count();
}

void Keep(const CUnicodeString& name) noexcept
{
    tempFiles.Remove(name);
}

void MakePermanent(const CUnicodeString& name, const CUnicodeString& target)
{
    const std::optional<CTempFileEntry> entry = tempFiles.Find(name);
    Assert(entry.has_value() && FindMemoryFile(target) == nullptr);
    const CReplacedFile replaced(target);

    // A private file cannot become a new one, which is to get the permissions that its folder and the umask give.
    const bool mayRename = entry->Path != nullptr && (replaced.Exists() || !entry->IsPrivate);
    if (mayRename && replaced.ReplaceWith(name))
        return;
    replaced.ReplaceWithCopyOf(name);
    RunOrWarn([&] { Delete(name); });
}

} // namespace UnicodeTempFile

} // namespace KestObjects
