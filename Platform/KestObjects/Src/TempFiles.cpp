// Temporary files.
//
// A temporary file on disk has no name while it is temporary: it is made with O_TMPFILE, so the system removes it
// with its last descriptor, and a process that is killed leaves nothing. The list of temporary files holds that
// descriptor, and the file opens again through it, under /proc/self/fd, so that each opening has a share mode of its
// own. The file gets its name by a link when it is kept or made permanent.
//
// A file system that cannot make such files gets a draft instead: a file under a hidden name beside the one that the
// caller knows. Either way the caller's name is on no disk until the file is linked, so its failures name the file that
// it is to become, when it is made for one, or else its folder. Replacing a file needs a hidden name as well, on every
// file system, since a link cannot take an existing file's place: the new one is linked under such a name and renamed
// over the old one, so a process that is killed between those two calls leaves it. A file under a hidden name is
// locked while its process lives. The first time that a process puts files into a folder, it removes the hidden files
// there whose lock it can take: those that processes have left when they were killed.

#include "FileBacking.h"
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace KestObjects {

namespace {

constexpr mode_t PrivatePermissions = S_IRUSR | S_IWUSR;

// 80 bits: no two names are ever the same. Two letters after them check them, so that another program's hidden file
// whose name ends alike is not taken for one of ours.
constexpr std::u16string_view NameLetters = u"0123456789abcdefghijklmnopqrstuv";
constexpr int RandomLetters = 16;
constexpr int CheckLetters = 2;
constexpr std::u16string_view NameEnd = u".tmp";

// A file that is not yet in place has a dot before its name and this after it.
constexpr char HiddenNameMark = '.';
constexpr char HiddenNameTail = '~';

// The byte that the lock of a living process holds: far beyond the end of any file, and apart from the bytes of the
// share modes. A network file system would turn a lock of the whole file (flock) into one that clashes with those.
constexpr off_t LifeLockPosition = std::numeric_limits<off_t>::max() - 0x10000;

// A draft is lost only to the sweep of another process that starts in its folder at that moment, and each process
// sweeps a folder once, so processes that start together may take a few drafts in a row from a busy one.
constexpr int CreationAttempts = 64;

// Closes the descriptor that it is given.
class CDescriptor {
public:
    CDescriptor() = default;
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    ~CDescriptor()
    {
        if (Descriptor >= 0)
            close(Descriptor);
    }

    int Descriptor = -1;
};

// Copying it allocates nothing, so a file can be deleted when no memory is left.
struct CTempFileEntry {
    bool IsPrivate = false;
    std::shared_ptr<const CDescriptor> File; // holds a file on disk, and its lock
    std::shared_ptr<const std::string> Path; // where that file opens: through its descriptor, or by a name on disk
    bool IsNamed = false;                    // Path is a name on disk, which goes with the file
    std::shared_ptr<CMemoryFileBytes> Bytes; // of a file in memory
    std::shared_ptr<const std::u16string> NameInErrors; // what a file on disk names in errors until it is linked
};

std::u16string_view NameInErrorsOf(const CTempFileEntry& entry, std::u16string_view name)
{
    return entry.NameInErrors != nullptr ? std::u16string_view(*entry.NameInErrors) : name;
}

// The temporary files of this process. The list is on none of our heaps.
class CTempFileList {
public:
    void Add(std::u16string_view name, CTempFileEntry entry)
    {
        const std::scoped_lock lock(m_mutex);
        m_entries.emplace(name, std::move(entry));
    }

    // Allocates nothing.
    void Set(std::u16string_view name, CTempFileEntry entry) noexcept
    {
        const std::scoped_lock lock(m_mutex);
        if (const auto found = m_entries.find(name); found != m_entries.end())
            found->second = std::move(entry);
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

enum class LockResult { Held, HeldByAnother, Unsupported };

// The lock belongs to the open file, so it lasts as long as the descriptor, and it binds this process as well. On a
// file system without locks, no one can take it, and hidden files stay where they are.
LockResult LockAsLiving(int descriptor)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LifeLockPosition;
    lock.l_len = 1;
    if (fcntl(descriptor, F_OFD_SETLK, &lock) == 0)
        return LockResult::Held;
    return errno == EAGAIN || errno == EACCES ? LockResult::HeldByAnother : LockResult::Unsupported;
}

// FNV-1a over the random letters, five bits of it for each letter.
std::array<char, CheckLetters> CheckLettersOf(std::string_view random)
{
    uint32_t hash = 2166136261U;
    for (const char letter : random)
        hash = (hash ^ static_cast<uint8_t>(letter)) * 16777619U;
    std::array<char, CheckLetters> check{};
    for (char& letter : check) {
        letter = static_cast<char>(NameLetters[hash % NameLetters.size()]);
        hash /= NameLetters.size();
    }
    return check;
}

bool IsHiddenName(std::string_view name)
{
    const std::string end = ToUtf8(NameEnd) + HiddenNameTail;
    constexpr size_t LetterCount = RandomLetters + CheckLetters;
    if (!name.starts_with(HiddenNameMark) || !name.ends_with(end) || name.size() < 1 + LetterCount + end.size())
        return false;
    const std::string_view letters = name.substr(name.size() - end.size() - LetterCount, LetterCount);
    const std::array<char, CheckLetters> check = CheckLettersOf(letters.substr(0, RandomLetters));
    return std::ranges::all_of(letters, [](char letter) { return NameLetters.find(letter) != NameLetters.npos; })
           && letters.substr(RandomLetters) == std::string_view(check.data(), check.size());
}

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.rfind('/');
    return separator == std::string::npos ? "." : separator == 0 ? "/" : path.substr(0, separator);
}

// For a name that MakeRandomName has made.
std::string HiddenPath(const std::string& folder, const CUnicodeString& name)
{
    const std::string path = ToSystemPath(name);
    return folder + '/' + HiddenNameMark + path.substr(path.rfind('/') + 1) + HiddenNameTail;
}

// A file that its process has left, and that no one holds.
void RemoveIfLeftOver(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return;
    struct stat opened = {};
    struct stat named = {};
    if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && LockAsLiving(descriptor) == LockResult::Held
        && lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        unlink(path.c_str());
    close(descriptor);
}

// The folders that this process has cleaned up. A copy of the process cleans them again, on its own behalf.
class CSweptFolders {
public:
    // True the first time for the folder.
    bool Claim(const std::string& folder)
    {
        const std::scoped_lock lock(m_mutex);
        if (m_process != getpid()) {
            m_folders.clear();
            m_process = getpid();
        }
        return m_folders.insert(folder).second;
    }

private:
    std::mutex m_mutex;
    pid_t m_process = 0;
    std::set<std::string> m_folders;
} sweptFolders;

// A folder that cannot be read keeps what it holds.
void RemoveLeftovers(const std::string& folder)
{
    if (!sweptFolders.Claim(folder))
        return;
    const auto closeListing = [](DIR* listing) { closedir(listing); };
    const std::unique_ptr<DIR, decltype(closeListing)> listing(opendir(folder.c_str()), closeListing);
    if (listing == nullptr)
        return;
    while (const dirent* const entry = readdir(listing.get())) {
        if (IsHiddenName(entry->d_name))
            RemoveIfLeftOver(folder + '/' + entry->d_name);
    }
}

CUnicodeString MakeRandomName(std::u16string_view prefix, std::u16string_view nameInErrors)
{
    std::array<uint8_t, RandomLetters> random{};
    CheckSystemCall(getrandom(random.data(), random.size(), 0) == RandomLetters, nameInErrors);
    std::array<char, RandomLetters + CheckLetters> letters{};
    std::ranges::transform(random, letters.begin(),
                           [](uint8_t value) { return static_cast<char>(NameLetters[value % NameLetters.size()]); });
    std::ranges::copy(CheckLettersOf({letters.data(), RandomLetters}), letters.begin() + RandomLetters);
    return CUnicodeString(prefix).append(ToUnicode({letters.data(), letters.size()})).append(NameEnd);
}

// Fails when the file system cannot make such a file, or when /proc cannot give it back.
bool MakeAnonymousFile(const std::string& folderPath, mode_t permissions, std::u16string_view nameInErrors,
                       CDescriptor& file)
{
    static const bool canReopen = access("/proc/self/fd", X_OK) == 0;
    if (!canReopen)
        return false;
    file.Descriptor = open(folderPath.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
    CheckSystemCall(file.Descriptor >= 0 || errno == EOPNOTSUPP || errno == EISDIR, nameInErrors);
    return file.Descriptor >= 0;
}

// Fails when another process has taken the draft for a left-over one, before we could lock it.
bool MakeDraft(const std::string& path, mode_t permissions, std::u16string_view nameInErrors, CDescriptor& file)
{
    file.Descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    CheckSystemCall(file.Descriptor >= 0, nameInErrors);
    struct stat status = {};
    if (LockAsLiving(file.Descriptor) != LockResult::HeldByAnother && fstat(file.Descriptor, &status) == 0
        && status.st_nlink > 0)
        return true;
    close(std::exchange(file.Descriptor, -1));
    return false;
}

// Its failures name the target, when it is made for one, or else the folder.
CUnicodeString NewOnDisk(const CUnicodeString& folder, std::u16string_view prefix, mode_t permissions,
                         std::u16string_view target = {})
{
    const std::string folderPath = folder.empty() ? "." : ToSystemPath(folder);
    RemoveLeftovers(folderPath);

    // A bare name lies in the current folder.
    const std::u16string_view place = folder.empty() ? u"." : std::u16string_view(folder);
    const auto nameInErrors = std::make_shared<const std::u16string>(target.empty() ? place : target);

    for (int attempt = 1;; ++attempt) {
        CUnicodeString name = UnicodeFileSystem::Merge(folder, MakeRandomName(prefix, *nameInErrors));
        auto file = std::make_shared<CDescriptor>();
        CTempFileEntry entry;
        entry.IsPrivate = permissions == PrivatePermissions;
        entry.File = file;
        entry.NameInErrors = nameInErrors;

        // Listed first, since that may fail and is the easier to undo.
        tempFiles.Add(name, entry);
        try {
            if (MakeAnonymousFile(folderPath, permissions, *nameInErrors, *file)) {
                entry.Path = std::make_shared<const std::string>("/proc/self/fd/" + std::to_string(file->Descriptor));
            } else {
                entry.Path = std::make_shared<const std::string>(HiddenPath(folderPath, name));
                entry.IsNamed = true;
                if (!MakeDraft(*entry.Path, permissions, *nameInErrors, *file)) {
                    if (attempt == CreationAttempts)
                        throw CFileException(EAGAIN, *nameInErrors);
                    tempFiles.Remove(name);
                    continue;
                }
            }
        } catch (...) {
            tempFiles.Remove(name);
            throw;
        }
        tempFiles.Set(name, std::move(entry));
        return name;
    }
}

// Raises unless the call has succeeded, or has failed because the file lies on another file system.
bool HasMoved(bool hasSucceeded, std::u16string_view name)
{
    CheckSystemCall(hasSucceeded || errno == EXDEV, name);
    return hasSucceeded;
}

// Gives the file that name in one step, in place of any file there. False, with nothing done, when the name lies on
// another file system.
bool PutInPlace(const CTempFileEntry& file, const std::string& path, bool exists, std::u16string_view name)
{
    if (file.IsNamed)
        return HasMoved(rename(file.Path->c_str(), path.c_str()) == 0, name);
    if (!exists)
        return HasMoved(linkat(AT_FDCWD, file.Path->c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0, name);

    // The lock keeps the next process from taking the hidden file for a left-over one while we live.
    const std::string folder = FolderOf(path);
    RemoveLeftovers(folder);
    LockAsLiving(file.File->Descriptor);
    const std::string hiddenPath = HiddenPath(folder, MakeRandomName({}, name));
    if (!HasMoved(linkat(AT_FDCWD, file.Path->c_str(), AT_FDCWD, hiddenPath.c_str(), AT_SYMLINK_FOLLOW) == 0, name))
        return false;
    if (rename(hiddenPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(hiddenPath.c_str());
        throw CFileException(error, name);
    }
    return true;
}

// The folder of a file that is to get its name there. It is synced after that, so that the name survives a power cut.
class CSyncedFolder {
public:
    CSyncedFolder() = default;
    CSyncedFolder(const CSyncedFolder&) = delete;
    CSyncedFolder& operator=(const CSyncedFolder&) = delete;

    // Before the file gets its name, so that a failure here changes nothing. A folder that we may not read cannot be
    // synced, but its files can be named.
    void Open(const CUnicodeString& file, std::u16string_view caller)
    {
        // A bare name lies in the current folder.
        const CUnicodeString folder = UnicodeFileSystem::GetDrivePath(file);
        m_name = folder.empty() ? CUnicodeString(u".") : folder;
        m_folder.Descriptor = open(FolderOf(ToSystemPath(file)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        CheckSystemCall(m_folder.Descriptor >= 0 || errno == EACCES, caller);
    }

    // The file has its name already, and that cannot be taken back.
    void Sync() const
    {
        if (m_folder.Descriptor >= 0)
            RunOrWarn([&] { CheckSystemCall(fsync(m_folder.Descriptor) == 0 || errno == EINVAL, m_name); });
    }

private:
    CUnicodeString m_name;
    CDescriptor m_folder;
};

// Its bytes reach the disk before its name does, so that a power cut never leaves the name on a file that is short.
void SyncData(const CTempFileEntry& file, std::u16string_view name)
{
    CheckSystemCall(fdatasync(file.File->Descriptor) == 0, name);
}

// The file that a temporary one is to become.
class CReplacedFile {
public:
    explicit CReplacedFile(const CUnicodeString& name);
    CReplacedFile(const CReplacedFile&) = delete;
    CReplacedFile& operator=(const CReplacedFile&) = delete;

    bool Exists() const { return m_exists; }

    // False, with nothing done, when the file lies on another file system.
    bool ReplaceWith(const CUnicodeString& name, const CTempFileEntry& replacement) const;

    void ReplaceWithCopyOf(const CUnicodeString& name) const;

private:
    bool TakeOver(const CUnicodeString& name, const CTempFileEntry& replacement) const;

    const CUnicodeString& m_name;
    std::u16string m_nameInErrors;
    std::optional<CTempFileEntry> m_temporary; // when the file is a temporary one itself
    CUnicodeString m_realName;                 // a link stays, and the file behind it is replaced
    bool m_exists = false;
    struct stat m_status = {};
    CSyncedFolder m_folder;
    CFileExt m_claim;
};

CReplacedFile::CReplacedFile(const CUnicodeString& name)
    : m_name(name)
    , m_nameInErrors(GetNameInErrors(name))
    , m_temporary(tempFiles.Find(name))
    , m_realName(UnicodeFileSystem::NormalizePath(name))
{
    if (m_temporary.has_value()) {
        Assert(m_temporary->File != nullptr);
        m_exists = true;
        CheckSystemCall(fstat(m_temporary->File->Descriptor, &m_status) == 0, m_nameInErrors);
    } else {
        const std::string realPath = ToSystemPath(m_realName);
        m_exists = stat(realPath.c_str(), &m_status) == 0;

        // A link that leads nowhere is neither replaced, as a rename would do, nor followed to a file that the caller
        // did not name; a file that is linked into its place could take neither way.
        struct stat link = {};
        if (!m_exists && lstat(realPath.c_str(), &link) == 0)
            throw CFileException(CFileException::Cause::DanglingLink, m_name);
        m_folder.Open(m_realName, m_nameInErrors);
    }

    // Refuses a file that we may not write, and keeps readers off it until it is replaced.
    if (m_exists)
        m_claim.Open(name, FileMode::Write);
}

bool CReplacedFile::ReplaceWith(const CUnicodeString& name, const CTempFileEntry& replacement) const
{
    const int descriptor = replacement.File->Descriptor;
    if (m_exists) {
        // Only root may give a file away; for anyone else the replacement is their own.
        std::ignore = fchown(descriptor, m_status.st_uid, m_status.st_gid);
        CheckSystemCall(fchmod(descriptor, m_status.st_mode & ACCESSPERMS) == 0, m_nameInErrors);
    }
    if (m_temporary.has_value())
        return TakeOver(name, replacement);

    SyncData(replacement, m_nameInErrors);
    if (!PutInPlace(replacement, ToSystemPath(m_realName), m_exists, m_nameInErrors))
        return false;
    tempFiles.Remove(name);
    m_folder.Sync();
    return true;
}

// A temporary file keeps its name and its privacy, and takes over the replacement's file.
bool CReplacedFile::TakeOver(const CUnicodeString& name, const CTempFileEntry& replacement) const
{
    CTempFileEntry entry = *m_temporary;
    entry.File = replacement.File;
    if (m_temporary->IsNamed) {
        if (!PutInPlace(replacement, *m_temporary->Path, true, m_nameInErrors))
            return false;
    } else {
        struct stat status = {};
        CheckSystemCall(fstat(replacement.File->Descriptor, &status) == 0, m_nameInErrors);
        if (status.st_dev != m_status.st_dev)
            return false;
        entry.Path = replacement.Path;
        entry.IsNamed = replacement.IsNamed;
    }
    tempFiles.Set(m_name, std::move(entry));
    tempFiles.Remove(name);
    return true;
}

void CReplacedFile::ReplaceWithCopyOf(const CUnicodeString& name) const
{
    const CUnicodeString copy = NewOnDisk(UnicodeFileSystem::GetDrivePath(m_realName), u".",
                                          m_exists ? PrivatePermissions : NewFilePermissions, m_nameInErrors);
    try {
        UnicodeFileSystem::Copy(name, copy);
        if (!ReplaceWith(copy, *tempFiles.Find(copy)))
            throw CFileException(EXDEV, m_nameInErrors);
    } catch (...) {
        RunOrWarn([&] { UnicodeTempFile::Delete(copy); });
        throw;
    }
}

} // namespace

std::shared_ptr<CMemoryFileBytes> FindMemoryFile(const CUnicodeString& name)
{
    return tempFiles.Find(name).value_or(CTempFileEntry()).Bytes;
}

std::string LocateFile(const CUnicodeString& name)
{
    const std::optional<CTempFileEntry> entry = tempFiles.Find(name);
    return entry.has_value() && entry->Path != nullptr ? *entry->Path : ToSystemPath(name);
}

std::u16string GetNameInErrors(std::u16string_view name)
{
    const std::optional<CTempFileEntry> entry = tempFiles.Find(name);
    return std::u16string(entry.has_value() ? NameInErrorsOf(*entry, name) : name);
}

void EmptyTempFile(const CUnicodeString& name)
{
    const std::optional<CTempFileEntry> entry = tempFiles.Find(name);
    Assert(entry.has_value());
    if (entry->File != nullptr)
        CheckSystemCall(fchmod(entry->File->Descriptor, PrivatePermissions) == 0, NameInErrorsOf(*entry, name));
    CFileExt(name, FileMode::Write | FileMode::Create).Close();
}

namespace UnicodeTempFile {

CUnicodeString New(std::u16string_view prefix)
{
    return NewOnDisk(UnicodeFileSystem::GetTempFolder(), prefix, PrivatePermissions);
}

// A target that is a temporary file itself passes on what it names.
CUnicodeString NewInDir(const CUnicodeString& folder, std::u16string_view prefix, const CUnicodeString& target)
{
    return NewOnDisk(folder, prefix, NewFilePermissions, target.empty() ? std::u16string() : GetNameInErrors(target));
}

CUnicodeString NewInMemory()
{
    CUnicodeString name = MakeRandomName(u"memory://", {});
    CTempFileEntry entry;
    entry.IsPrivate = true;
    entry.Bytes = std::make_shared<CMemoryFileBytes>();
    tempFiles.Add(name, std::move(entry));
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
    if (entry->IsNamed)
        CheckSystemCall(unlink(entry->Path->c_str()) == 0 || errno == ENOENT, NameInErrorsOf(*entry, name));
}

int Count()
{
    return tempFiles.Count();
}

// The window in which a kill leaves named files that no one owns is as short as it can be: no sync runs from the first
// link to the last.
void Link(std::span<const CUnicodeString> names)
{
    if (names.empty())
        return;
    std::vector<CTempFileEntry> entries;
    for (const CUnicodeString& name : names) {
        const std::optional<CTempFileEntry> entry = tempFiles.Find(name);
        Assert(entry.has_value() && entry->File != nullptr);
        Assert(UnicodeFileSystem::GetDrivePath(name) == UnicodeFileSystem::GetDrivePath(names.front()));
        entries.push_back(*entry);
    }
    CSyncedFolder folder;
    folder.Open(names.front(), GetNameInErrors(names.front()));
    for (size_t index = 0; index < names.size(); ++index)
        SyncData(entries[index], GetNameInErrors(names[index]));

    // Once a file has its name, nothing may fail before the list knows it, so that Delete removes it.
    for (size_t index = 0; index < names.size(); ++index) {
        CTempFileEntry& entry = entries[index];
        auto path = std::make_shared<const std::string>(ToSystemPath(names[index]));
        const std::u16string nameInErrors = GetNameInErrors(names[index]);
        if (!PutInPlace(entry, *path, false, nameInErrors))
            throw CFileException(EXDEV, nameInErrors);
        entry.Path = std::move(path);
        entry.IsNamed = true;
        entry.NameInErrors = nullptr;
        tempFiles.Set(names[index], std::move(entry));
    }
    folder.Sync();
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
    const bool mayMove = entry->File != nullptr && (replaced.Exists() || !entry->IsPrivate);
    if (mayMove && replaced.ReplaceWith(name, *entry))
        return;
    replaced.ReplaceWithCopyOf(name);
    RunOrWarn([&] { Delete(name); });
}

} // namespace UnicodeTempFile

} // namespace KestObjects
