#pragma once

// What a host would write with Leptonica in place of Pixelry.

#include <allheaders.h>

#include <filesystem>
#include <memory>

inline constexpr int BilevelPixDepth = 1;
inline constexpr int GrayPixDepth = 8;
inline constexpr int ColorPixDepth = 32;

using CPix = std::shared_ptr<PIX>;

// Takes over the result of a Leptonica call. Both raise an error when the call has failed.
CPix OwnPix(PIX* pix);
void CheckLeptonica(l_ok status);

CPix BinarizeWithLeptonica(const CPix& page);
CPix ShearWithLeptonica(const CPix& page, float radians);

// The counterpart of "prepare --deskew --despeckle". It writes a T.6 file and, for a grey or colour page, a JPEG file.
void PrepareWithLeptonica(const std::filesystem::path& file, const std::filesystem::path& folder);
