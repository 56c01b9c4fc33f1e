/*
 * Ties a dlopen handle to the life of an object, and calls the exports by name through dlsym.
 */
#include "LoadedLibrary.h"

#include <dlfcn.h>
#include <stdexcept>

std::string CLoadedLibrary::BuiltPath()
{
    return PIXELRY_LIBRARY;
}

bool CLoadedLibrary::IsResident(const std::string& path)
{
    // RTLD_NOLOAD loads nothing, but a handle that it finds is one more reference, which would
    // keep the library resident if it were not closed.
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

CLoadedLibrary::CLoadedLibrary(const std::string& path)
    : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (m_handle == nullptr)
        throw std::runtime_error(dlerror());
}

CLoadedLibrary::~CLoadedLibrary()
{
    Deinitialize();
    dlclose(m_handle);
}

void* CLoadedLibrary::FindExport(const char* name) const
{
    return dlsym(m_handle, name);
}

void CLoadedLibrary::Call(const char* name) const
{
    reinterpret_cast<void (*)()>(FindExport(name))();
}
