/*
 * Tracks which extension modules are registered and whether the process is shutting down.
 * BeginDllMain and EndDllMain enclose a library's entry code and keep the default heap current in
 * between; they must run in pairs on one thread, because the current heap belongs to the thread.
 */
#include "Module.h"

#include "Errors.h"

#include <atomic>
#include <optional>
#include <utility>

namespace KestObjects {

namespace {

// The loader runs one library's entry at a time.
std::optional<CHeapSwitcher> entryHeapSwitcher;

std::atomic<int> moduleCount = 0;
std::atomic<bool> isShutDown = false;

// Runs when this library is unloaded or the process exits, and the flag is never cleared again.
[[gnu::destructor]] void ShutDown()
{
    isShutDown = true;
}

} // namespace

bool GetErrorFlag() noexcept
{
    return isShutDown;
}

void BeginDllMain() noexcept
{
    entryHeapSwitcher.emplace(nullptr);
}

void EndDllMain() noexcept
{
    entryHeapSwitcher.reset();
}

void CExtensionModule::Register(const void* instance)
{
    // A module can register again only after Unregister, so it is never counted twice.
    Assert(instance != nullptr && m_instance == nullptr);
    m_instance = instance;
    ++moduleCount;
}

void CExtensionModule::Unregister() noexcept
{
    // The exchange lets a repeated call, or one without Register, leave the count alone.
    if (std::exchange(m_instance, nullptr) != nullptr)
        --moduleCount;
}

int CExtensionModule::Count() noexcept
{
    return moduleCount;
}

} // namespace KestObjects
