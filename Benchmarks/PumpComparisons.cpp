// Single steps. Pixelry would stream them; here it takes and gives whole pages in memory as the peers do, and the
// copies into its pipe and out of it count against it. As it needs no page for its result, that page is
// allocated only once.

#include "Comparisons.h"

#include "BareLibraries.h"
#include "FormatConvertPump.h"
#include "MemoryPage.h"
#include "PumpFactories.h"

using std::filesystem::path;

namespace {

constexpr int Reduction = 3;
constexpr int Clockwise = 1;
// 11/420 is 0.02619, the tangent of the 0.02618 radians in ScanSkewRadians, written as a fraction
// of whole numbers.
const rational ScanSkewTangent(11, 420);

// Gives the pump of a step, and leaves in the layout what comes out of it.
using CStep = std::function<std::unique_ptr<CPump>(CPageLayout&)>;

// A std::function needs a callable that can be copied, so the result page is held by a shared
// pointer. Copies of the function fill the same page, and so does each later run.
std::function<void()> Applying(std::shared_ptr<const CMemoryPage> page, CStep step)
{
    return [page, step, result = std::make_shared<CMemoryPage>()] {
        // The step changes the layout it gets, so it works on a copy and the source page keeps its
        // own. The pump is made in a statement of its own because Fill must get the layout as the
        // step leaves it, and the order in which arguments are evaluated is not fixed.
        CPageLayout layout = page->Layout();
        auto pump = step(layout);
        result->Fill(layout, page->CreateReadPipe(), std::move(pump));
    };
}

// The turning pump takes the page itself and not a pipe of it, so it does not fit CStep, and Fill
// gets no read pipe.
std::function<void()> Turning(std::shared_ptr<const CMemoryPage> page)
{
    return [page, result = std::make_shared<CMemoryPage>()] {
        CPageLayout layout = page->Layout();
        auto pump = CreateRotatedReadPump(*page, layout, ImageRotation::Right);
        result->Fill(layout, std::move(pump));
    };
}

struct CBareLibrary {
    std::string Name;
    CBarePage (*Read)(const path&);
    void (*Write)(CBarePage&, const path&);
};

struct CCodecCase {
    std::string Name;
    std::string Description;
    CBareLibrary Library;
    path File;
    FileFormatCode Format;
    ImageColorType ColorType;
    // A goal is the greatest ratio of our time to the library's that still counts as met: 1.15
    // lets ours take 15 percent longer, and 0.5 asks for half the time.
    double ReadingGoal = 1.15;
    double WritingGoal = 1.15;
};

// Both functions copy the case, because they run after the array in CompareCodecs is gone. Our
// page is destroyed within the run, so freeing it counts too.
CComparison CompareReading(const CCodecCase& codec)
{
    return {"Read" + codec.Name,
            "reading " + codec.Description,
            codec.Library.Name,
            codec.ReadingGoal,
            [codec] { const CMemoryPage page(codec.File, codec.ColorType); },
            [codec] { codec.Library.Read(codec.File); }};
}

// Both write a new file each time: replacing one costs the file system more.
CComparison CompareWriting(const CCodecCase& codec, const path& target)
{
    // Both pages are decoded from the same file here, ahead of the runs, so that only the encoding
    // and the file work are timed.
    const auto page = std::make_shared<CMemoryPage>(codec.File, codec.ColorType);
    const auto barePage = std::make_shared<CBarePage>(codec.Library.Read(codec.File));
    // Copying the shared pointers and the path keeps them alive for as long as the comparison
    // exists. The removal is inside the timed work on either side, so it weighs on both.
    const auto write = [=] {
        page->Write(target, codec.Format);
        std::filesystem::remove(target);
    };
    const auto writeBare = [=] {
        codec.Library.Write(*barePage, target);
        std::filesystem::remove(target);
    };
    return {
        "Write" + codec.Name, "writing " + codec.Description, codec.Library.Name, codec.WritingGoal, write, writeBare};
}

} // namespace

CComparisons CompareProcessing(const CScan& scan, const CWorkspace& workspace)
{
    using enum ImageColorType;
    // Each page is stored and read back, which gives it the colour type that our steps work on.
    // The steps share these pages and only read them.
    const auto gray = std::make_shared<CMemoryPage>(workspace.Store(scan.Gray, "Gray.tif", IFF_TIFF), Gray8);
    const auto color = std::make_shared<CMemoryPage>(workspace.Store(scan.Color, "Color.tif", IFF_TIFF), YCC);

    const CStep binarize = [](CPageLayout& layout) { return CreateConvertPump(layout, Bitmap); };
    const CStep shear = [](CPageLayout& layout) { return CreateSkewCorrectionPump(layout, ScanSkewTangent, 0); };
    const CStep reduce = [](CPageLayout& layout) {
        return CreateUniformScalePump(layout, YCC, rational(1, Reduction));
    };
    // Leptonica's functions copy the scan, so it stays alive until they run. For the shear our
    // side gets a positive tangent and Leptonica's the negated angle.
    return {
        {"Binarize", "binarization", "Leptonica", 0.1, Applying(gray, binarize),
         [scan] { BinarizeWithLeptonica(scan.Gray); }},
        {"Shear", "colour shear", "Leptonica", 0.25, Applying(color, shear),
         [scan] { ShearWithLeptonica(scan.Color, -ScanSkewRadians); }},
        {"Turn", "colour quarter turn", "Leptonica", 0.5, Turning(color),
         [scan] { OwnPix(pixRotate90(scan.Color.get(), Clockwise)); }},
        {"Reduce", "colour reduction to 1/3", "Leptonica", 1, Applying(color, reduce),
         [scan] { OwnPix(pixScaleAreaMap(scan.Color.get(), 1.0F / Reduction, 1.0F / Reduction)); }},
    };
}

CComparisons CompareCodecs(const CScan& scan, const CWorkspace& workspace)
{
    using enum FileFormatCode;
    using enum ImageColorType;
    const CBareLibrary libtiff{"libtiff", ReadT6WithLibtiff, WriteT6WithLibtiff};
    const CBareLibrary libjpeg{"libjpeg", ReadWithLibjpeg, WriteWithLibjpeg};
    const CBareLibrary libpng{"libpng", ReadWithLibpng, WriteWithLibpng};

    // Runs are what Pixelry works on, and packed rows what libtiff takes and gives.
    const path t6File = workspace.Store(scan.Bilevel, "T6.tif", IFF_TIFF_G4);
    // The two T.6 cases share a file and a peer, and differ in the colour type of our page. The
    // cases without goals of their own keep 1.15.
    const CCodecCase cases[] = {
        {"T6Runs", "T.6, our side as runs", libtiff, t6File, TiffBilevelCcittT6, RLE, 0.7, 0.5},
        {"T6Rows", "T.6, both as packed rows", libtiff, t6File, TiffBilevelCcittT6, Bitmap, 0.7, 0.5},
        {"JpegGray", "grey JPEG", libjpeg, workspace.Store(scan.Gray, "Gray.jpg", IFF_JFIF_JPEG), JpegGray, Gray8},
        {"JpegColor", "colour JPEG", libjpeg, workspace.Store(scan.Color, "Color.jpg", IFF_JFIF_JPEG), JpegColor, YCC},
        {"PngGray", "grey PNG", libpng, workspace.Store(scan.Gray, "Gray.png", IFF_PNG), PngGray, Gray8},
        {"PngColor", "colour PNG", libpng, workspace.Store(scan.Color, "Color.png", IFF_PNG), PngColor, RGB},
    };

    CComparisons comparisons;
    for (const CCodecCase& codec : cases) {
        comparisons.push_back(CompareReading(codec));
        // All writers use this one name in turn, which works because each run removes its file
        // before the next one starts. The name has no extension, so the format comes from the case
        // or from the library's function.
        comparisons.push_back(CompareWriting(codec, workspace.Folder() / "written"));
    }
    return comparisons;
}
