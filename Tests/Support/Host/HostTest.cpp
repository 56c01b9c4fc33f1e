/*
 * Brackets each test with a load of the library and checks of what is left. The resource counts
 * are taken as the last member is initialized, when the scratch folder and the output capture
 * exist but the constructor body has not yet loaded the library. The destructor unloads first and
 * compares then, so what the library holds until its unloading is no leak.
 */
#include "HostTest.h"

#include <cstdlib>
#include <fstream>

using testing::Each;
using testing::EndsWith;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr const char* SettingsVariable = "PIXELRY_SETTINGS";

} // namespace

CHostTest::CHostTest()
{
    setenv(SettingsVariable, SettingsPath().c_str(), 1);
    Reload();
}

CHostTest::~CHostTest()
{
    m_library.reset();
    unsetenv(SettingsVariable);

    EXPECT_FALSE(CLoadedLibrary::IsResident());
    EXPECT_EQ(CResourceCounts::Now(), m_countsBefore);
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
    EXPECT_THAT(m_folder.Files(), Each(Not(EndsWith(".tmp"))));
    EXPECT_EQ(TakeDebugOutput(), "");
}

void CHostTest::Reload(const std::string& path)
{
    // The old library is deinitialized and closed before the new one is opened, so this object
    // never holds two.
    m_library.emplace(path);
    m_library->Initialize();
}

void CHostTest::WriteSettings(const std::string& text) const
{
    std::ofstream(SettingsPath()) << text;
}

std::string CHostTest::TakeDebugOutput()
{
    // With 40 characters taken and 55 there now, this returns the last 15 and remembers 55.
    return m_output.Text().substr(std::exchange(m_takenOutputBytes, m_output.Text().size()));
}

KestComPtr<IImageDocument> CHostTest::OpenPrepared(const CPixels& page, PrepareImageFlags flags,
                                                   const std::string& name) const
{
    return OpenDocument(PreparePage(page, m_folder.Name(name), flags));
}

void CHostTest::MakeReadOnly(const std::string& name) const
{
    // Replaces the whole mode, so the owner loses write permission too.
    std::filesystem::permissions(m_folder.Path(name), std::filesystem::perms::owner_read);
}

// Beside the test's files, not among them.
std::string CHostTest::SettingsPath() const
{
    return m_folder.Path("../Settings.ini");
}

void PrintTo(const CPoint& point, std::ostream* stream)
{
    *stream << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const CSize& size, std::ostream* stream)
{
    *stream << size.cx << " x " << size.cy;
}

void PrintTo(const CRect& rect, std::ostream* stream)
{
    *stream << '{' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << '}';
}
