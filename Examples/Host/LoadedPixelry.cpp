/*
 * Loads libPixelry.so at run time, and pairs its Initialize with its Deinitialize over the life of
 * one object.
 */
#include "LoadedPixelry.h"

#include <dlfcn.h>
#include <stdexcept>

namespace {

void* CheckLoaded(void* result)
{
    if (result == nullptr)
        throw std::runtime_error(dlerror());
    return result;
}

auto FindFunction(void* library, const char* name)
{
    return reinterpret_cast<void (*)()>(CheckLoaded(dlsym(library, name)));
}

} // namespace

CLoadedPixelry::CLoadedPixelry()
    : m_library(CheckLoaded(dlopen("libPixelry.so", RTLD_NOW)), dlclose)
    , m_deinitialize(FindFunction(m_library.get(), "Deinitialize"))
{
    try {
        FindFunction(m_library.get(), "Initialize")();
    } catch (const std::exception& error) {
        // The library's own exception must not outlive the library.
        m_deinitialize();
        throw std::runtime_error(error.what());
    }
}

CLoadedPixelry::~CLoadedPixelry()
{
    // The body runs before the members are destroyed, so the library is still loaded here.
    m_deinitialize();
}
