// The library's boundary with the loader and with the host's registry.

#include "Pixelry.h"

#include "Component.h"
#include "DebugOptions.h"
#include "ImageModification.h"
#include "JpegExtendedParams.h"
#include "Module.h"
#include "Morvel.h"
#include "ObjectMap.h"
#include "PrepareImageMode.h"
#include "TopObject.h"

// Marks a library that is built on the class library. It is never read or written.
extern "C" {
[[gnu::visibility("default")]] int32_t __KestObjUsed = 0;
}

namespace {

void StartProcessingLibrary()
{
    InitializeMorvel(ComponentName, ComponentSourceInformation, DebugOptions::PipeProcessDebugOutput.Get());
}

template<class Class>
constexpr ObjectMapEntry FactoryEntry()
{
    return {EntryKind::ClassFactory, Class::GetObjectCLSID(), KestATL::CreateFactory<Class>};
}

constinit ObjectMapEntry objectMap[] = {
    FactoryEntry<CJpegExtendedParams>(),
    FactoryEntry<CImageModification>(),
    {EntryKind::ReadyObject, CPixelry::GetObjectCLSID(), KestATL::CreateInstance<CPixelry>},
    {.Kind = EntryKind::Start, .Callback = StartProcessingLibrary},
    {.Kind = EntryKind::Exit, .Callback = DeinitializeMorvel},
    FactoryEntry<CPrepareImageMode>(),
};

// Any address within the library stands for its module.
const void* const moduleInstance = objectMap;

constinit CExtensionModule extensionModule;

// Runs before the static objects are made.
[[gnu::constructor(101)]] void RawDllMain()
{
    SetModuleInstance(moduleInstance);
}

bool DllMain(DllReason reason) noexcept
{
    if (GetErrorFlag())
        return false;

    bool hasSucceeded = false;
    BeginDllMain();
    RunOrWarn([&] {
        if (reason == DllReason::Attach)
            extensionModule.Register(moduleInstance);
        else
            extensionModule.Unregister();
        hasSucceeded = true;
    });
    EndDllMain();
    return hasSucceeded;
}

// The loader here cannot be told that a load has failed, so Initialize reports it.
struct CLoadedLibrary {
    bool IsAttached = DllMain(DllReason::Attach);

    ~CLoadedLibrary() { DllMain(DllReason::Detach); }
} const loadedLibrary;

} // namespace

void Initialize()
{
    if (!loadedLibrary.IsAttached)
        GenCheck(NORESOURCE);

    // What is registered outlives this call, and perhaps the heap of its caller.
    const CHeapSwitcher defaultHeap(nullptr);
    RegisterObjectMap(objectMap);
}

void Deinitialize()
{
    UnregisterObjectMap(objectMap);
}
