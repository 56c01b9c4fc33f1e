// The work that goes through the interfaces of the loaded library, as a host's does.

#include "Comparisons.h"

#include "Pixelry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace KestObjects;
using std::filesystem::path;

namespace {

// The larger load is this many times the smaller one, 40000 boxes against 5000 and 400 pages
// against 50, so time that grows in proportion gives a ratio of 8. It is also the highest number
// of copies in a tall page.
constexpr int Growth = 8;

// Leaves room for the lines that deskewing adds.
constexpr int MaxTallPageLines = 30000;

// As many as an OCR host converts for the words of a page, one call each.
constexpr int ConvertedBoxes = 10000;
constexpr int ConvertedBoxSidePixels = 30;
constexpr float ConversionSkewRadians = 0.08727F; // 5 degrees

// Enough boxes, and pages small enough, for their number to decide the time.
constexpr int FewBoxes = 5000;
constexpr int BoxSidePixels = 12;
constexpr int FewPages = 50;
constexpr int SmallPageSidePixels = 600;

KestComPtr<IPixelry> GetPixelry()
{
    return KestCOM::CreateObject<IPixelry>(CLSID_Pixelry);
}

KestComPtr<IImageDocument> OpenDocument(const path& file)
{
    KestComPtr<IImageDocument> document;
    GetPixelry()->OpenImageDocument(ToUnicode(file.string()), document.Out());
    return document;
}

// The file and the folder are captured by value, the folder already converted, so the work can
// outlive its arguments. Making the mode and removing the results belong to every run.
std::function<void()> Preparing(const path& file, const CWorkspace& workspace)
{
    return [file, folder = ToUnicode(workspace.Folder().string())] {
        using enum PrepareImageFlags;
        const auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
        mode->SetAttributes(MeasureSkew | Deskew | MeasureDust | FilterDust, true);
        CArray<CUnicodeString> results;
        GetPixelry()->ConvertPagesToFolder(ToUnicode(file.string()), folder, mode.Get(), results);
        for (const CUnicodeString& result : results)
            std::filesystem::remove(ToUtf8(result));
    };
}

// That many boxes are cut, as many painted and as many inverted.
KestComPtr<IImageModification> ScatterBoxes(IImage& image, int count)
{
    // The generator has its default seed, so a given image size and count yield the same boxes
    // each time. The image must be wider and taller than BoxSidePixels, because the difference is
    // the divisor. For a width of 600, x runs from 0 to 587 and the right edge is 599 at most.
    std::mt19937 random;
    const auto nextBox = [&] {
        const int x = random() % (image.GetWidth() - BoxSidePixels);
        const int y = random() % (image.GetHeight() - BoxSidePixels);
        return CRect(x, y, x + BoxSidePixels, y + BoxSidePixels);
    };
    CArray<CRect> cut;
    CArray<CRectWithValue> painted;
    CArray<CRect> inverted;
    for (int i = 0; i < count; ++i) {
        cut.Add(nextBox());
        painted.Add({nextBox()});
        inverted.Add(nextBox());
    }

    auto modification = KestCOM::CreateObject<IImageModification>(CLSID_ImageModification);
    modification->SetCutBoxes(cut);
    modification->SetPaintBoxes(painted);
    modification->SetInvertBoxes(inverted);
    return modification;
}

// Opens the document and scatters the boxes at once, leaving only the rendering to the returned
// work. The captured pointers keep both alive between runs.
std::function<void()> RenderingBoxes(const path& file, int count)
{
    const auto document = OpenDocument(file);
    return [document, modification = ScatterBoxes(*document->GetImage(ImageType::Bilevel), count)] {
        KestComPtr<IBitmapInMemory> bitmap;
        document->GetImage(ImageType::Bilevel)
            ->CreateBitmapInMemory(modification.Get(), BitmapFlags::None, bitmap.Out());
    };
}

// Adds the same bilevel image count times. The writer is declared after the document and so is
// released before it.
void WritePages(const path& page, int count, const path& file)
{
    const auto document = OpenDocument(page);
    KestComPtr<IMultipageImageWriter> writer;
    GetPixelry()->CreateMultipageImageWriter(ToUnicode(file.string()), FileFormatCode::TiffBilevelCcittT6,
                                             writer.Out());
    for (int i = 0; i < count; ++i)
        writer->AddPage(document->GetImage(ImageType::Bilevel));
}

std::function<void()> WritingPages(const path& page, int count, const CWorkspace& workspace)
{
    // std::bind copies the paths, and nothing is opened until the work runs, so opening the page
    // counts in each run. Both amounts write to the same pages.tif.
    return std::bind(WritePages, page, count, workspace.Folder() / "pages.tif");
}

std::function<void()> PreparingPages(const path& page, int count, const CWorkspace& workspace)
{
    // The count in the name keeps the two inputs apart, such as pages-400.tif and pages-50.tif,
    // which both have to exist when the runs begin. They are written here, not in the returned
    // work.
    const path file = workspace.Folder() / ("pages-" + std::to_string(count) + ".tif");
    WritePages(page, count, file);
    return Preparing(file, workspace);
}

// The page prepared into a folder of the workspace, with its skew measured or not.
path PrepareIntoWorkspace(const path& file, bool measuresSkew, const CWorkspace& workspace)
{
    const auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
    mode->SetAttributes(PrepareImageFlags::MeasureSkew, measuresSkew);
    // The two variants get folders of their own, so the second result cannot replace the first. An
    // existing folder is no error for create_directory.
    const path folder = workspace.Folder() / (measuresSkew ? "skewed" : "straight");
    std::filesystem::create_directory(folder);
    CArray<CUnicodeString> results;
    GetPixelry()->ConvertPagesToFolder(ToUnicode(file.string()), ToUnicode(folder.string()), mode.Get(), results);
    // The input holds one page, so the first result is the one wanted.
    return ToUtf8(results.First());
}

// Points or boxes of the deskewed page to the page as stored, each in a call of its own.
std::function<void()> ConvertingBoxes(const path& file, bool asRectangles)
{
    const auto document = OpenDocument(file);
    IImage& deskewed = *document->GetImage(ImageType::DeskewedBilevel);
    // Corners are drawn from the deskewed page less one box side, so the whole box stays on the
    // page. The page must measure more than 30 pixels each way.
    const int width = deskewed.GetWidth() - ConvertedBoxSidePixels;
    const int height = deskewed.GetHeight() - ConvertedBoxSidePixels;
    return [document, width, height, asRectangles] {
        // Made anew in each run, so every run converts the same positions. Points and boxes both
        // take two numbers per turn, so for one file the points are the corners of the boxes.
        std::mt19937 random;
        for (int i = 0; i < ConvertedBoxes; ++i) {
            const int x = static_cast<int>(random() % width);
            const int y = static_cast<int>(random() % height);
            if (asRectangles) {
                CRect box{x, y, x + ConvertedBoxSidePixels, y + ConvertedBoxSidePixels};
                document->ConvertRect(ImageType::DeskewedBilevel, ImageType::Bilevel, &box);
                benchmark::DoNotOptimize(box);
            } else {
                CPoint point{x, y};
                document->ConvertPoint(ImageType::DeskewedBilevel, ImageType::Bilevel, &point);
                benchmark::DoNotOptimize(point);
            }
        }
    };
}

std::string Count(int count, const std::string& things)
{
    return std::to_string(count) + ' ' + things;
}

} // namespace

std::vector<CPreparationInput> StorePreparationInputs(const CScan& scan, const CWorkspace& workspace)
{
    // The height of the grey page sets the number for all three. 3508 lines give 30000 / 3508 = 8
    // copies, 7016 lines give 4, and a page of more than 30000 lines gives 0, which is raised to
    // 1.
    const int copies = std::clamp(MaxTallPageLines / pixGetHeight(scan.Gray.get()), 1, Growth);
    const auto store = [&](const std::string& name, const std::string& description, double goal, double processGoal,
                           const CPix& page) {
        return CPreparationInput{name,
                                 description,
                                 goal,
                                 processGoal,
                                 workspace.StoreAsScanned(page, name),
                                 workspace.StoreAsScanned(StackCopies(page, copies), name + "Tall"),
                                 copies};
    };
    return {store("PrepareBilevel", "bilevel T.6 file", 0.6, 0.3, scan.Bilevel),
            store("PrepareGray", "grey TIFF", 0.33, 0.2, scan.Gray),
            store("PrepareColor", "colour JPEG", 0.4, 0.33, scan.Color)};
}

CComparisons ComparePreparation(const std::vector<CPreparationInput>& inputs, const CWorkspace& workspace)
{
    CComparisons comparisons;
    for (const CPreparationInput& input : inputs) {
        // Preparing removes its files after each run, while the Leptonica side overwrites files of
        // fixed names, so neither fills the folder.
        comparisons.push_back({input.Name, "`prepare --deskew --despeckle`, " + input.Description, "Leptonica",
                               input.Goal, Preparing(input.File, workspace),
                               std::bind(PrepareWithLeptonica, input.File, workspace.Folder())});
    }
    return comparisons;
}

CComparisons CompareSkewedConversions(const CScan& scan, const CWorkspace& workspace)
{
    // Turns the scan only by what its own skew lacks to 5 degrees. The two zeros keep the page at
    // its size instead of enlarging it to hold the turned corners.
    const CPix turned = OwnPix(pixRotate(scan.Bilevel.get(), ConversionSkewRadians - ScanSkewRadians, L_ROTATE_SAMPLING,
                                         L_BRING_IN_WHITE, 0, 0));
    const path page = workspace.StoreAsScanned(turned, "Turned");
    const path skewed = PrepareIntoWorkspace(page, true, workspace);
    const path straight = PrepareIntoWorkspace(page, false, workspace);
    const std::string points = Count(ConvertedBoxes, "points");
    const std::string boxes = Count(ConvertedBoxes, "boxes");
    return {{"ConvertPoints", points + " from the deskewed page, skewed by 5 degrees", "straight", 1.5,
             ConvertingBoxes(skewed, false), ConvertingBoxes(straight, false)},
            {"ConvertRects", boxes + " from the deskewed page, skewed by 5 degrees", "straight", 1.5,
             ConvertingBoxes(skewed, true), ConvertingBoxes(straight, true)}};
}

CComparisons CompareAmounts(const std::vector<CPreparationInput>& inputs, const CScan& scan,
                            const CWorkspace& workspace)
{
    CComparisons comparisons;
    for (const CPreparationInput& input : inputs) {
        // The reference is the page itself, so the goal equals the number of copies. The cast is
        // needed because braces refuse to narrow an int variable to double; the constant Growth
        // below needs none.
        comparisons.push_back({input.Name + "Tall",
                               "`prepare`, " + input.Description + ", " + Count(input.TallCopies, "times as tall"),
                               "the page", static_cast<double>(input.TallCopies), Preparing(input.TallFile, workspace),
                               Preparing(input.File, workspace)});
    }

    const path page = workspace.StoreAsScanned(scan.Bilevel, "Boxes");
    comparisons.push_back({"Boxes", "cutting, painting and inverting " + Count(Growth * FewBoxes, "boxes each"),
                           Count(FewBoxes, "boxes each"), Growth, RenderingBoxes(page, Growth * FewBoxes),
                           RenderingBoxes(page, FewBoxes)});

    // The box lies on the stack and belongs to this function, so it must not be given to
    // boxDestroy.
    BOX corner{.x = 0, .y = 0, .w = SmallPageSidePixels, .h = SmallPageSidePixels, .refcount = 1};
    const path smallPage =
        workspace.StoreAsScanned(OwnPix(pixClipRectangle(scan.Bilevel.get(), &corner, nullptr)), "Small");
    const std::string manyPages = Count(Growth * FewPages, "small pages");
    // PreparingPages writes its input files while this list is built, whereas WritingPages writes
    // only when run.
    comparisons.push_back({"PreparePages", "`prepare`, a file of " + manyPages, Count(FewPages, "pages"), Growth,
                           PreparingPages(smallPage, Growth * FewPages, workspace),
                           PreparingPages(smallPage, FewPages, workspace)});
    comparisons.push_back({"WritePages", "writing a file of " + manyPages, Count(FewPages, "pages"), Growth,
                           WritingPages(smallPage, Growth * FewPages, workspace),
                           WritingPages(smallPage, FewPages, workspace)});
    return comparisons;
}
