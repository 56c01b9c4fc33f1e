/*
 * Opens a file with message handlers of its own, which leaves the handlers of the whole process as
 * they are. When messages fail the test, an error that prevents opening both adds a failure and
 * throws.
 */
#include "LibTiff.h"

#include "Common.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int FailTest(TIFF*, void*, const char*, const char* format, va_list arguments)
{
    ADD_FAILURE() << "libtiff: " << FormatList(format, arguments);
    return 1;
}

// Handled, so that libtiff passes it to no other handler.
int Ignore(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

} // namespace

CLibTiff OpenLibTiff(const std::string& path, const char* mode, LibTiffMessages messages)
{
    TIFFOpenOptions* const options = TIFFOpenOptionsAlloc();
    if (messages == LibTiffMessages::FailTheTest) {
        TIFFOpenOptionsSetErrorHandlerExtR(options, FailTest, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, FailTest, nullptr);
    } else {
        TIFFOpenOptionsSetWarningHandlerExtR(options, Ignore, nullptr);
    }
    // The handlers are copied on opening, so the options can be freed at once. For a null file
    // unique_ptr skips TIFFClose.
    CLibTiff file(TIFFOpenExt(path.c_str(), mode, options), TIFFClose);
    TIFFOpenOptionsFree(options);
    if (!file)
        throw std::runtime_error("libtiff cannot open " + path);
    return file;
}
