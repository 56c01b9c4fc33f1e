/*
 * Sorts failures into right answers and findings. Attempt lets an excused one pass as false and
 * throws the others on, and ReportFinding prints and ends the process.
 */
#include "Findings.h"

#include "ImageFile.h"
#include "PixelryErrors.h"

#include <cstdlib>
#include <iostream>

namespace {

bool IsExcused(const CKestException& failure, Excuse excuse)
{
    // These are excused at either level.
    if (failure.Key().starts_with("ERR_MORVL_") || failure.Is(ERR_TSL32_INCORRECT_RESOLUTION))
        return true;
    return excuse == Excuse::DamagedImage
           && (failure.Key().starts_with("ERR_TSL32_") || failure.Is(ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION)
               || failure.Is(ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM) || failure.Is(ERR_IMG_INVALID_MEMORY_IMAGE));
}

} // namespace

void ReportFinding(std::string_view text, std::source_location location)
{
    std::cerr << "Finding at " << location.file_name() << ':' << location.line() << ": " << text << std::endl;
    std::abort();
}

bool Attempt(Excuse excuse, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const CKestException& failure) {
        // Only a CKestException is weighed. Other exceptions leave Attempt untouched.
        if (!IsExcused(failure, excuse))
            throw;
        return false;
    }
}
