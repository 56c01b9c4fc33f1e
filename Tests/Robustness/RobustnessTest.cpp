/*
 * Gives the robustness tests control over where temporary files go, a small skewed page to work
 * on, and child processes to run work in. A temporary folder moved to shared memory is remembered
 * by the fixture, whose destructor checks that it is empty and then removes it.
 */
#include "RobustnessTest.h"

#include "FileSystem.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::filesystem::path TempFolder()
{
    return ToUtf8(UnicodeFileSystem::GetTempFolder());
}

// A path that cannot be examined counts as not different, so a system without such a folder is
// treated as having no second file system.
bool AreOnDifferentFileSystems(const std::string& first, const std::string& second)
{
    struct stat firstStatus = {};
    struct stat secondStatus = {};
    return stat(first.c_str(), &firstStatus) == 0 && stat(second.c_str(), &secondStatus) == 0
           && firstStatus.st_dev != secondStatus.st_dev;
}

} // namespace

CRobustnessTest::~CRobustnessTest()
{
    if (m_distantTempFolder.empty())
        return;
    // Has to come before the removal, which would hide any file left behind.
    EXPECT_THAT(TempFiles(), testing::IsEmpty());
    std::filesystem::remove_all(m_distantTempFolder);
}

void CRobustnessTest::KeepTempFilesOnDisk()
{
    WriteSettings("[Pixelry\\DebugOptions]\nFinal_NeverPutTempFilesInMemory=1\n");
    Reload();
}

bool CRobustnessTest::MoveTempFolderAway()
{
    const std::string sharedMemory = "/dev/shm";
    std::string folder = sharedMemory + "/PixelryTestXXXXXX";
    // The file systems are compared first, so no folder is made when the move would be pointless.
    // mkdtemp replaces the X's in place, so afterwards the string holds the real name.
    if (!AreOnDifferentFileSystems(sharedMemory, m_folder.Path()) || mkdtemp(folder.data()) == nullptr)
        return false;
    m_distantTempFolder = folder;
    setenv("TMPDIR", folder.c_str(), 1);
    return true;
}

std::vector<std::string> CRobustnessTest::TempFiles() const
{
    return ListWithHeldFiles(TempFolder());
}

void CRobustnessTest::RemoveFiles() const
{
    for (const std::string& name : m_folder.Files())
        std::filesystem::remove(m_folder.Path(name));
    // Removing a name that does not exist returns false and does not throw.
    for (const std::string& name : TempFiles())
        std::filesystem::remove(TempFolder() / name);
}

CPixels SmallScan(int channels, unsigned seed)
{
    constexpr int Margin = 6;
    constexpr int LineSpacing = 14;
    constexpr int LetterSpacing = 5;
    constexpr int PixelsPerLineOfSkew = 32;

    std::minstd_rand random(seed);
    CPixels page(192, 64);
    // Gives four lines, with tops at 6, 20, 34 and 48; the next, at 62, would not fit into 64
    // rows.
    for (int top = Margin; top + LineSpacing < page.Height; top += LineSpacing) {
        for (int x = 0; x < page.Width; x += LetterSpacing) {
            // Each line drops one pixel per 32 columns, so it ends 5 pixels lower at x = 190. That
            // slope of 1/32 is the skew to be measured.
            const int y = top + x / PixelsPerLineOfSkew;
            page.Fill({x, y - (random() % 4 == 0 ? 2 : 0), x + 3, y + 6}, CPixels::Black);
        }
    }
    return ScannedPage(page, channels);
}

CArray<CUnicodeString> PreparePages(const CUnicodeString& source, const CUnicodeString& folder, PrepareImageFlags flags)
{
    CArray<CUnicodeString> names;
    TopObject()->ConvertPagesToFolder(source, folder, NewMode(flags).Get(), names);
    return names;
}

pid_t StartChild(const std::function<void()>& work)
{
    // Output still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("Cannot start a process.");
    if (child > 0)
        return child;

    EXPECT_NO_THROW(work());
    // Needed because _exit does not flush the streams.
    std::fflush(nullptr);

    // The fixture is the parent's to clean up.
    _exit(testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
}

int WaitForChild(pid_t child)
{
    int status = 0;
    // If the wait fails, the status stays 0, and this expectation is what reports it.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}
