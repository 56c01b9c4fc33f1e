/*
 * Gives a test its own folders, captures its debug output and reports the key of an error. A
 * CScratchFolder points TMPDIR at its own subfolder while it lives and puts the earlier folder
 * back at the end, so nested ones must end in reverse order. Its listing of temporary files also
 * goes through the open descriptors of the process, to find files that no directory entry shows.
 */
#include "Scratch.h"

#include "FileSystem.h"
#include "SystemServices.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

std::vector<std::string> ListFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory is iterated in no particular order.
    std::ranges::sort(names);
    return names;
}

} // namespace

// A file that was linked after it was made shows as one without a name.
std::vector<std::string> ListWithHeldFiles(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::set<ino_t> namedFiles;
    for (const std::string& name : ListFolder(folder)) {
        names.insert(name);
        struct stat status = {};
        // The inode identifies a file whatever its name, and lstat takes that of a symbolic link
        // itself.
        if (lstat((folder / name).c_str(), &status) == 0)
            namedFiles.insert(status.st_ino);
    }
    // The links under /proc/self/fd hold resolved paths, so the folder must be resolved too before
    // the two can match.
    const std::filesystem::path realFolder = std::filesystem::canonical(folder);
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be gone by the time its link is read, such as the one used for this
        // iteration, so an error skips it instead of throwing.
        const std::filesystem::path file = std::filesystem::read_symlink(descriptor.path(), error);
        struct stat status = {};
        // Calling stat through the descriptor reaches the open file even without a name. If its
        // inode was listed above, the file has a name after all and is not added again.
        if (!error && file.parent_path() == realFolder && file.filename().string().ends_with(" (deleted)")
            && stat(descriptor.path().c_str(), &status) == 0 && !namedFiles.contains(status.st_ino))
            names.insert(file.filename());
    }
    return {names.begin(), names.end()};
}

CScratchFolder::CScratchFolder()
    : m_previousTempFolder(ToUtf8(UnicodeFileSystem::GetTempFolder()))
{
    std::string root = m_previousTempFolder + "/PixelryTestXXXXXX";
    // mkdtemp replaces the six X in the string itself, so root holds the real name only after the
    // call.
    if (mkdtemp(root.data()) == nullptr)
        throw std::runtime_error("Cannot make " + root);
    m_root = root;
    std::filesystem::create_directory(m_root / "Files");
    std::filesystem::create_directory(m_root / "Temp");
    setenv("TMPDIR", (m_root / "Temp").c_str(), 1);
}

CScratchFolder::~CScratchFolder()
{
    setenv("TMPDIR", m_previousTempFolder.c_str(), 1);
    std::error_code ignored;
    // A destructor must not throw, hence the overload that reports through an error code.
    std::filesystem::remove_all(m_root, ignored);
}

std::string CScratchFolder::Path(const std::string& name) const
{
    return m_root / "Files" / name;
}

CUnicodeString CScratchFolder::Write(const std::string& name, const Bytes& bytes) const
{
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // name is returned.
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    return Name(name);
}

Bytes CScratchFolder::Read(const std::string& name) const
{
    Bytes bytes(std::filesystem::file_size(Path(name)));
    std::ifstream(Path(name), std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    return bytes;
}

std::vector<std::string> CScratchFolder::Files() const
{
    return ListFolder(m_root / "Files");
}

std::vector<std::string> CScratchFolder::TempFiles() const
{
    return ListWithHeldFiles(m_root / "Temp");
}

CDebugOutput::CDebugOutput()
{
    SetDebugOutputReceiver([this](std::string_view text) { m_text += text; });
}

CDebugOutput::~CDebugOutput()
{
    // This leaves no receiver at all instead of an earlier one, so two collectors must not
    // overlap.
    SetDebugOutputReceiver({});
}

std::string ErrorKeyOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CKestException& failure) {
        return std::string(failure.Key());
    }
    return {};
}
