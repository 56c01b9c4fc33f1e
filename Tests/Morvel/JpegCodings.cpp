/*
 * Defines two functions of libjpeg in the program itself, so that its calls arrive here, are
 * counted, and go on to the next definition that the dynamic linker finds.
 */
#include "JpegCodings.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <stdexcept>

// It needs <cstdio> before it.
#include <jpeglib.h>

namespace {

// Atomic, as pages may be coded in several threads. The counts are never reset, so a caller
// compares two readings.
std::atomic<int> encoded;
std::atomic<int> decoded;

template<typename Function>
Function* FindLibraryFunction(const char* name)
{
    void* const function = dlsym(RTLD_NEXT, name);
    if (function == nullptr)
        throw std::runtime_error(name);
    return reinterpret_cast<Function*>(function);
}

} // namespace

CJpegCodings CountJpegCodings()
{
    return {encoded, decoded};
}

extern "C" void jpeg_start_compress(j_compress_ptr codec, boolean writeAllTables)
{
    // Looked up at the first call and kept for the later ones.
    static auto* const start = FindLibraryFunction<void(j_compress_ptr, boolean)>("jpeg_start_compress");
    ++encoded;
    start(codec, writeAllTables);
}

extern "C" boolean jpeg_start_decompress(j_decompress_ptr codec)
{
    static auto* const start = FindLibraryFunction<boolean(j_decompress_ptr)>("jpeg_start_decompress");
    ++decoded;
    return start(codec);
}
