#pragma once

#include "KestComPtr.h"
#include "KestInterfaces.h"

#include <functional>

// The object registry: one for the process, through which a host gets the objects of its components. The interface
// registry is always in it.
namespace KestCOM {

inline constexpr KestObjects::CError ERR_CLASS_NOT_REGISTERED{"ERR_CLASS_NOT_REGISTERED"};

// The registry holds a reference of its own until the class is unregistered. A class is registered once at a time.
void RegisterObject(const GUID& classIdentifier, IKestUnknown* object);
void UnregisterObject(const GUID& classIdentifier);
void RegisterObjectFactory(const GUID& classIdentifier, IObjectFactory* factory);
void UnregisterObjectFactory(const GUID& classIdentifier);

// Hands out the registered object, or a new one from the registered factory, with one reference. Raises
// ERR_CLASS_NOT_REGISTERED.
void CreateObject(const GUID& classIdentifier, IKestUnknown** object);

// The same, for an interface that the class is known to have.
template<class Interface>
KestComPtr<Interface> CreateObject(const GUID& classIdentifier)
{
    KestComPtr<IKestUnknown> object;
    CreateObject(classIdentifier, object.Out());
    KestComPtr<Interface> wanted = QueryInterface<Interface>(object.Get());
    KestObjects::Assert(wanted.Get() != nullptr);
    return wanted;
}

// Every component object reports here before it is torn down, and the host's observer is told if it has set one.
// A std::exception from the observer becomes a warning; it must throw nothing else.
void NotifyObjectDestruction(IKestUnknown* object);
void SetDestructionObserver(std::function<void(IKestUnknown* object)> observer);

} // namespace KestCOM
