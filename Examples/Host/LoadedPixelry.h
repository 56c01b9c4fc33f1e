#pragma once

#include <memory>

// While this lives, the library is loaded and initialized, and KestCOM::CreateObject hands out its objects. Release
// them, and be done with the library's exceptions, before it goes.
class CLoadedPixelry {
public:
    CLoadedPixelry();
    ~CLoadedPixelry();

private:
    std::unique_ptr<void, int (*)(void*)> m_library;
    void (*m_deinitialize)() = nullptr;
};
