#pragma once

#include <string>

// libPixelry.so, loaded while this object lives. Whatever came from the library must be released before that ends.
class CLoadedLibrary {
public:
    // The library of this build.
    static std::string BuiltPath();

    // Whether the loader still has that file in the process.
    static bool IsResident(const std::string& path = BuiltPath());

    // Loads the library without initializing it.
    explicit CLoadedLibrary(const std::string& path = BuiltPath());
    CLoadedLibrary(const CLoadedLibrary&) = delete;
    CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

    // Deinitializes it too.
    ~CLoadedLibrary();

    void Initialize() const { Call("Initialize"); }
    void Deinitialize() const { Call("Deinitialize"); }

    // Null for a name that is not exported.
    void* FindExport(const char* name) const;

private:
    void Call(const char* name) const;

    void* m_handle;
};
