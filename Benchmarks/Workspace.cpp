/*
 * Makes a folder of its own under the system's temporary directory, writes Leptonica's images into
 * it, and deletes it with the object.
 */
#include "Workspace.h"

#include <cstdlib>

using std::filesystem::path;

CWorkspace::CWorkspace()
{
    std::string name = std::filesystem::temp_directory_path() / "pixelry-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so the name is final only after this call.
    if (mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "Cannot create " + name);
    m_folder = name;
}

CWorkspace::~CWorkspace()
{
    // With an error code remove_all reports failures without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

path CWorkspace::Store(const CPix& page, const std::string& name, int format) const
{
    path file = m_folder / name;
    CheckLeptonica(pixWrite(file.c_str(), page.get(), format));
    return file;
}

path CWorkspace::StoreAsScanned(const CPix& page, const std::string& name) const
{
    const int depth = pixGetDepth(page.get());
    if (depth == ColorPixDepth)
        return Store(page, name + ".jpg", IFF_JFIF_JPEG);
    return Store(page, name + ".tif", depth == BilevelPixDepth ? IFF_TIFF_G4 : IFF_TIFF);
}
