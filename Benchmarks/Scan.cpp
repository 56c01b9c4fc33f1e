/*
 * Builds the pages that the benchmarks work on, each as a bilevel, a grey and a colour image of
 * the same content. A made page starts as bilevel text and dust, becomes grey, and only then gives
 * the colour page and the final bilevel one, so all three carry the same skew and noise. A page
 * from a file goes from colour to grey to bilevel. One random generator serves the text first and
 * the dust after it, so changing either order changes the page.
 */
#include "Scan.h"

#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace {

// A4 at 300 dpi: 210 mm / 25.4 * 300 is 2480, and 297 mm / 25.4 * 300 is 3508.
constexpr int PageWidth = 2480;
constexpr int PageHeight = 3508;
constexpr int MarginPixels = 180;
constexpr int FontPoints = 10;
constexpr int LinePitchPixels = 50;

constexpr int SpeckCount = 3000;
constexpr int SpeckSidePixels = 2;

constexpr uint8_t InkLuminance = 45;
constexpr uint8_t PaperLuminance = 230;
constexpr int BlurRadiusPixels = 1;
constexpr float NoiseDeviation = 5;
constexpr float GreenTint = 0.96F;
constexpr float BlueTint = 0.84F;

constexpr const char* Vocabulary =
    "A page comes from the scanner slightly turned, with dust on the glass and uneven light. Before its letters can be "
    "recognized it is reduced to black and white, measured, straightened and cleaned; 300 dots per inch are enough for "
    "ordinary print, though footnotes (and old newspapers) may require more.";

void SetText(PIX* page, std::mt19937& random)
{
    std::istringstream text(Vocabulary);
    const std::vector<std::string> words(std::istream_iterator<std::string>(text), {});
    // bmfDestroy takes the address of a pointer, so the deleter passes that of its own parameter.
    const std::shared_ptr<L_BMF> font(bmfCreate(nullptr, FontPoints), [](L_BMF* owned) { bmfDestroy(&owned); });

    for (int y = MarginPixels; y < PageHeight - MarginPixels; y += LinePitchPixels) {
        std::string line;
        // Each word is added before the line is measured, so the line ends with the word that
        // reaches 2480 - 2 * 180 = 2120 pixels and may run into the right margin.
        for (int width = 0; width < PageWidth - 2 * MarginPixels;) {
            line += words[random() % words.size()] + ' ';
            CheckLeptonica(bmfGetStringWidth(font.get(), line.c_str(), &width));
        }
        CheckLeptonica(pixSetTextline(page, font.get(), line.c_str(), 1, MarginPixels, y, nullptr, nullptr));
    }
}

void ScatterDust(PIX* page, std::mt19937& random)
{
    for (int i = 0; i < SpeckCount; ++i) {
        const int x = random() % PageWidth;
        const int y = random() % PageHeight;
        // A speck at the last column or row is clipped to the page by pixRasterop.
        pixRasterop(page, x, y, SpeckSidePixels, SpeckSidePixels, PIX_SET, nullptr, 0, 0);
    }
}

CScan WithResolution(CScan scan)
{
    for (const CPix& page : {scan.Bilevel, scan.Gray, scan.Color})
        pixSetResolution(page.get(), ScanResolutionDpi, ScanResolutionDpi);
    return scan;
}

} // namespace

CScan MakeScan()
{
    // Without a seed the generator starts from its fixed default, and so repeats its sequence in
    // every run.
    std::mt19937 random;
    const CPix print = OwnPix(pixCreate(PageWidth, PageHeight, BilevelPixDepth));
    SetText(print.get(), random);
    ScatterDust(print.get(), random);

    CPix gray = OwnPix(pixConvert1To8(nullptr, print.get(), PaperLuminance, InkLuminance));
    // The turn brings in corners from outside the page, which are filled as paper.
    gray = OwnPix(pixRotateAMGray(gray.get(), ScanSkewRadians, PaperLuminance));
    gray = OwnPix(pixBlockconv(gray.get(), BlurRadiusPixels, BlurRadiusPixels));
    // Noise comes after the blur, which would otherwise smooth it away.
    gray = OwnPix(pixAddGaussianNoise(gray.get(), NoiseDeviation));

    const CPix untinted = OwnPix(pixConvertTo32(gray.get()));
    return WithResolution(
        {BinarizeWithLeptonica(gray), gray, OwnPix(pixMultConstantColor(untinted.get(), 1, GreenTint, BlueTint))});
}

CScan ReadScan(const std::filesystem::path& file)
{
    const CPix page = OwnPix(pixRead(file.c_str()));
    const CPix color = OwnPix(pixConvertTo32(page.get()));
    pixSetSpp(color.get(), 3); // without alpha
    const CPix gray = OwnPix(pixConvertRGBToLuminance(color.get()));
    return WithResolution({BinarizeWithLeptonica(gray), gray, color});
}

CPix StackCopies(const CPix& page, int count)
{
    const int width = pixGetWidth(page.get());
    const int height = pixGetHeight(page.get());
    CPix stack = OwnPix(pixCreate(width, count * height, pixGetDepth(page.get())));
    // A new image has no resolution of its own.
    pixCopyResolution(stack.get(), page.get());
    for (int i = 0; i < count; ++i)
        pixRasterop(stack.get(), 0, i * height, width, height, PIX_SRC, page.get(), 0, 0);
    return stack;
}
