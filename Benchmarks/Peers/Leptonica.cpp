/*
 * Prepares a page by binarizing it, finding its skew, dropping small specks, and shearing it
 * straight before it is written. The skew is found once, on the bilevel image, and the same angle
 * straightens a grey or colour page for its JPEG file. Images are held by shared pointers that
 * release them through Leptonica, and a null image or a bad status in a checked call becomes an
 * exception.
 */
#include "Leptonica.h"

#include "JpegQuality.h"

#include <numbers>
#include <stdexcept>

namespace {

constexpr int SauvolaHalfWindowPixels = 25;
constexpr float SauvolaFactor = 0.34F;
constexpr int SauvolaTilesEachWay = 1;

constexpr int DustAreaPixels = 4;
constexpr int Connectivity = 8;

constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180;

float FindSkewRadians(const CPix& bilevel)
{
    // A page without text is left as it is.
    float degrees = 0;
    float confidence = 0;
    pixFindSkew(bilevel.get(), &degrees, &confidence);
    return degrees * RadiansPerDegree;
}

} // namespace

CPix OwnPix(PIX* pix)
{
    CheckLeptonica(pix == nullptr);
    // pixDestroy wants the address of a pointer, which it sets to null, so it gets the deleter's
    // own copy.
    return {pix, [](PIX* owned) { pixDestroy(&owned); }};
}

void CheckLeptonica(l_ok status)
{
    if (status != 0)
        throw std::runtime_error("Leptonica has failed.");
}

CPix BinarizeWithLeptonica(const CPix& page)
{
    if (pixGetDepth(page.get()) == BilevelPixDepth)
        return page;
    const CPix gray = pixGetDepth(page.get()) == ColorPixDepth ? OwnPix(pixConvertRGBToLuminance(page.get())) : page;
    PIX* bilevel = nullptr;
    // The status is not looked at: after a failure bilevel is still null, and OwnPix throws.
    pixSauvolaBinarizeTiled(gray.get(), SauvolaHalfWindowPixels, SauvolaFactor, SauvolaTilesEachWay,
                            SauvolaTilesEachWay, nullptr, &bilevel);
    return OwnPix(bilevel);
}

CPix ShearWithLeptonica(const CPix& page, float radians)
{
    PIX* const pix = page.get();
    return OwnPix(pixRotate2Shear(pix, pixGetWidth(pix) / 2, pixGetHeight(pix) / 2, radians, L_BRING_IN_WHITE));
}

void PrepareWithLeptonica(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const CPix page = OwnPix(pixRead(file.c_str()));
    CPix bilevel = BinarizeWithLeptonica(page);
    const float skew = FindSkewRadians(bilevel);
    // Only components of more than 4 pixels stay, so one of 4 goes and one of 5 is kept. Diagonal
    // neighbours count as connected.
    bilevel = OwnPix(pixSelectByArea(bilevel.get(), DustAreaPixels, Connectivity, L_SELECT_IF_GT, nullptr));
    bilevel = ShearWithLeptonica(bilevel, skew);
    CheckLeptonica(pixWrite((folder / "leptonica.tif").c_str(), bilevel.get(), IFF_TIFF_G4));

    if (const int depth = pixGetDepth(page.get()); depth != BilevelPixDepth) {
        CheckLeptonica(pixWriteJpeg((folder / "leptonica.jpg").c_str(), ShearWithLeptonica(page, skew).get(),
                                    GetPeerJpegQuality(depth == ColorPixDepth), /*progressive=*/0));
    }
}
