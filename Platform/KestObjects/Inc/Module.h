#pragma once

// What a library that is built on the class library does when it is loaded and unloaded.

namespace KestObjects {

enum class DllReason { Detach = 0, Attach = 1 };

// Whether the class library can no longer serve a module, because the process is ending and it has been shut down.
bool GetErrorFlag() noexcept;

// Bracket the work of a library's entry. In between, the default heap is current: what a module builds for its whole
// life must not lie on the heap of whoever loads it. The pairs do not nest.
void BeginDllMain() noexcept;
void EndDllMain() noexcept;

// A module's registration with the class library.
class CExtensionModule {
public:
    constexpr CExtensionModule() = default;

    // The instance is any address within the module. A module is registered once at a time.
    void Register(const void* instance);
    void Unregister() noexcept;

    // The modules that are loaded.
    static int Count() noexcept;

private:
    const void* m_instance = nullptr;
};

} // namespace KestObjects
