/*
 * Turns a table of entries into registrations with the host and takes them back in reverse order.
 * Register first makes the entry's object, if it has a creator, and the kind then decides which
 * registry gets it or whether a callback runs. IsInitialized is set only after Register returns,
 * so an entry that failed is passed over when the map is undone.
 */
#include "ObjectMap.h"

#include <ranges>

namespace {

KestComPtr<IKestUnknown> CreateEntryObject(const ObjectMapEntry& entry)
{
    KestComPtr<IKestUnknown> object;
    entry.Creator(object.Out());
    return object;
}

IKestUnknown* RequireInterface(IKestUnknown& object, const GUID& identifier)
{
    IKestUnknown* const found = object.QueryInterface(identifier);
    Assert(found != nullptr);
    return found;
}

KestComPtr<IServiceRegistry> GetServiceRegistry()
{
    return KestCOM::CreateObject<IServiceRegistry>(CLSID_ServiceRegistry);
}

KestComPtr<IInterfaceRegistry> GetInterfaceRegistry()
{
    return KestCOM::CreateObject<IInterfaceRegistry>(CLSID_InterfaceRegistry);
}

void Register(ObjectMapEntry& entry)
{
    // This reference ends with the function, so from then on the object lives by what the registry
    // holds.
    const KestComPtr object = entry.Creator != nullptr ? CreateEntryObject(entry) : nullptr;
    switch (entry.Kind) {
    case EntryKind::ReadyObject:
        return KestCOM::RegisterObject(*entry.ClassIdentifier, object.Get());
    case EntryKind::ClassFactory:
        return KestCOM::RegisterObjectFactory(*entry.ClassIdentifier, QueryInterface<IObjectFactory>(object.Get()));
    case EntryKind::Service:
        return GetServiceRegistry()->Register(*entry.ClassIdentifier, RequireInterface(*object, IID_Service));
    case EntryKind::InterfaceProvider:
        GetInterfaceRegistry()->Register(*entry.ClassIdentifier, RequireInterface(*object, IID_InterfaceProvider));
        // Unregister has to name the same provider again, so its address is kept.
        entry.RegisteredObject = object.Get();
        return;
    case EntryKind::Start:
        return entry.Callback();
    // There is nothing to do yet, but the entry still counts as registered, and that is what lets
    // its callback run in Unregister.
    case EntryKind::Exit:
        return;
    }
    GenAssert();
}

void Unregister(ObjectMapEntry& entry)
{
    // Cleared at once, so that no pointer remains to an object that the registry may release
    // below. It is null for the other kinds, which do not use it.
    IKestUnknown* const object = std::exchange(entry.RegisteredObject, nullptr);
    switch (entry.Kind) {
    case EntryKind::ReadyObject:
        return KestCOM::UnregisterObject(*entry.ClassIdentifier);
    case EntryKind::ClassFactory:
        return KestCOM::UnregisterObjectFactory(*entry.ClassIdentifier);
    case EntryKind::Service:
        return GetServiceRegistry()->Unregister(*entry.ClassIdentifier);
    case EntryKind::InterfaceProvider:
        return GetInterfaceRegistry()->Unregister(*entry.ClassIdentifier,
                                                  RequireInterface(*object, IID_InterfaceProvider));
    case EntryKind::Start:
        return;
    case EntryKind::Exit:
        return entry.Callback();
    }
    GenAssert();
}

} // namespace

void RegisterObjectMap(std::span<ObjectMapEntry> entries)
{
    for (ObjectMapEntry& entry : entries) {
        Assert(!entry.IsInitialized);
        Register(entry);
        entry.IsInitialized = true;
    }
}

void UnregisterObjectMap(std::span<ObjectMapEntry> entries) noexcept
{
    for (ObjectMapEntry& entry : std::views::reverse(entries)) {
        // The flag is cleared before the attempt, so a failed entry is not tried twice. Each entry
        // has its own RunOrWarn, and a failure does not keep the others from being undone.
        if (std::exchange(entry.IsInitialized, false))
            RunOrWarn([&] { Unregister(entry); });
    }
}
