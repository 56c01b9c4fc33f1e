#pragma once

#include "Common.h"
#include "JpegLibrary.h"

inline constexpr CError ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR{"ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR"};

struct CJpegErrorManager : jpeg_error_mgr {
    std::u16string_view FileName;
};

// Makes every failure of the library an exception, which unwinds through it, and drops its warnings. The name must
// outlive the manager.
jpeg_error_mgr* SetJpegErrorManager(CJpegErrorManager& manager, std::u16string_view fileName);
