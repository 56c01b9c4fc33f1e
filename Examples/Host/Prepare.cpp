#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <unistd.h>

using namespace KestObjects;
using std::filesystem::path;

namespace {

using enum PrepareImageFlags;

constexpr int MaxResolutionDpi = 10000;

const std::map<std::string, PrepareImageFlags> Switches = {
    {"--skew", MeasureSkew},
    {"--squares", UseBlackSquares},
    {"--dust", MeasureDust},
    {"--deskew", MeasureSkew | Deskew},
    {"--despeckle", MeasureDust | FilterDust},
    {"--invert", Invert},
    {"--mirror", Mirror},
    {"--bw", BilevelOnly},
};

const std::map<std::string, ImageRotation> Rotations = {
    {"right", ImageRotation::Right},
    {"left", ImageRotation::Left},
    {"down", ImageRotation::Down},
};

void ReadOption(const std::string& option, CArguments& arguments, IPrepareImageMode& mode)
{
    if (Switches.contains(option)) {
        mode.SetAttributes(Switches.at(option), true);
    } else if (option == "--rotate") {
        const auto rotation = Rotations.find(arguments.Word());
        if (rotation == Rotations.end())
            arguments.RefuseValue("right, left or down");
        mode.SetRotation(rotation->second);
    } else if (option == "--limit") {
        mode.SetResolutionLimit(arguments.Number(1, MaxResolutionDpi));
        mode.SetAttributes(LimitResolution, true);
    } else if (option == "--resolution") {
        const auto [x, y] = arguments.Pair('x', MaxResolutionDpi);
        mode.SetResolution(x, y);
        mode.SetAttributes(ImposeResolution, true);
    } else if (option == "--preview") {
        const auto [width, height] = arguments.Pair('x', MaxImageSize);
        mode.SetPreviewSize({width, height});
        mode.SetAttributes(AddPreview, true);
    } else {
        arguments.RefuseOption();
    }
}

// A link that leads nowhere stands where a folder should be, so creating one fails as if it existed.
std::optional<path> FindDanglingLink(const path& folder)
{
    for (path part = folder; !part.empty() && part != part.parent_path(); part = part.parent_path()) {
        std::error_code error;
        if (std::filesystem::is_symlink(part, error) && !std::filesystem::exists(part, error))
            return part;
    }
    return std::nullopt;
}

void CreateFolder(const path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        return;
    if (const std::optional<path> link = FindDanglingLink(folder))
        throw std::runtime_error(link->string() + ": It is a link to a folder that does not exist.");
    throw std::system_error(error, "Cannot create the folder " + folder.string());
}

// Gives the file the first of base.tif, base_2.tif, base_3.tif ... that does not exist. The rename is the test, so
// that no two processes get one name, and a process that is killed meanwhile leaves the file under one name or the
// other.
path TakeFreeName(const std::string& file, const std::string& base)
{
    for (int copy = 1;; ++copy) {
        const std::string name = base + (copy > 1 ? '_' + std::to_string(copy) : "") + ".tif";
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno != EEXIST)
            throw std::system_error(errno, std::generic_category(), "Cannot name " + name);
    }
}

// The results have their names already, and a failure cannot take them back, so it is a warning. A file system that
// cannot sync a folder (EINVAL) keeps its names by other means.
void SyncFolder(const path& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool isSynced = descriptor >= 0 && (fsync(descriptor) == 0 || errno == EINVAL);
    const int error = errno;
    if (descriptor >= 0)
        close(descriptor);
    if (!isSynced)
        std::cerr << "pixelry: " << folder.string()
                  << ": The new names may not survive a crash: " << std::strerror(error) << ".\n";
}

// The library gives its results random names. Those that cannot be renamed are removed. The folder is synced once, when
// all have their names or are gone, so that the moment in which a crash could bring back the random ones stays short.
void NameResults(const CArray<CUnicodeString>& results, const path& base)
{
    try {
        int page = 0;
        for (const CUnicodeString& result : results) {
            const path name = TakeFreeName(ToUtf8(result), base.string() + '-' + std::to_string(++page));
            std::cout << name.string() << '\n';
        }
    } catch (...) {
        for (const CUnicodeString& result : results)
            std::remove(ToUtf8(result).c_str());
        SyncFolder(base.parent_path());
        throw;
    }
    SyncFolder(base.parent_path());
}

} // namespace

void Prepare(IPixelry& pixelry, CArguments& arguments)
{
    const auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
    while (const auto option = arguments.NextOption())
        ReadOption(*option, arguments, *mode);
    const auto& files = arguments.Files({"INPUT", "FOLDER"});
    const path input = files[0];
    const path folder = files[1];

    CreateFolder(folder);
    CArray<CUnicodeString> results;
    pixelry.ConvertPagesToFolder(ToUnicode(input.string()), ToUnicode(folder.string()), mode.Get(), results);
    NameResults(results, folder / input.stem());
}
