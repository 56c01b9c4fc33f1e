#pragma once

// What every file of the component takes for granted. The host's headers do not include it.

#include "Array.h"
#include "ColorRef.h"
#include "Errors.h"
#include "Geometry.h"
#include "ImageCodes.h"
#include "Rational.h"
#include "Strings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

using namespace KestObjects;

// The height of a page whose lines have not been counted yet.
inline constexpr int UnknownHeight = std::numeric_limits<int32_t>::max();

constexpr bool IsValidImageSize(int64_t pixels)
{
    return pixels >= 1 && pixels <= MaxImageSize;
}
