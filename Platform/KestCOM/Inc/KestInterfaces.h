#pragma once

// The interfaces that any component and any host may have.

#include "Archive.h"
#include "Array.h"
#include "KestUnknown.h"

// The host's own list of interfaces. A component only passes it on.
using CInterfaceList = KestObjects::CArray<GUID>;

class IObjectFactory : public IKestUnknown {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8001);

    // Hands out a new object with one reference. The first argument is not used.
    virtual void CreateInstance(IKestUnknown* outer, IKestUnknown** object) = 0;

    // Adds the identifier of each of this object's interfaces to the list, through the interface registry.
    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;

protected:
    virtual ~IObjectFactory() = default;
};

class ISerializable : public IKestUnknown {
public:
    // Stores the object or loads it, as the archive's direction says. Raises CArchiveException for what it cannot load.
    virtual void Serialize(KestObjects::CArchive& archive) = 0;

protected:
    ~ISerializable() = default;
};

class ISerializableWithCLSID : public ISerializable {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8002);

    // The class whose objects can load what this one stores.
    virtual const GUID* GetCLSID() = 0;

protected:
    ~ISerializableWithCLSID() = default;
};

// A word of flags.
template<class Flags, class Base = IKestUnknown>
class IBinaryAttributes : public Base {
public:
    // Whether every flag of the mask is set.
    virtual bool HasAttributes(Flags mask) = 0;

    // Sets or clears the flags of the mask.
    virtual void SetAttributes(Flags mask, bool isOn) = 0;

    virtual Flags GetAttributes() = 0;
    virtual void SetAllAttributes(Flags flags) = 0;

protected:
    ~IBinaryAttributes() = default;
};

// An object that tells sinks of its changes.
template<class Sink, class Base = IKestUnknown>
class INotifySource : public Base {
public:
    // Sinks are told from the highest priority down, and equal ones in the order of their advising. No reference is
    // taken: the sink must live until it is unadvised. It must not be advised already.
    virtual void Advise(Sink* sink, int priority) = 0;

    // Ignores a sink that is not advised.
    virtual void Unadvise(Sink* sink) = 0;

    virtual bool IsAdvised(Sink* sink) = 0;

protected:
    ~INotifySource() = default;
};

// The record of one edit.
class IUndoEvent : public IKestUnknown {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8131);

    // Undoes the edit. That is an edit too, whose event goes to the undo manager and redoes the first.
    virtual void Apply() = 0;

    // A question of the manager's own; 0 when the event has no answer.
    virtual int Query(intptr_t first, intptr_t second, intptr_t third) = 0;

    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;

protected:
    virtual ~IUndoEvent() = default;
};

// The host's keeper of undo events.
class IUndoManager : public IKestUnknown {
public:
    // The tenth and eleventh operation are the only ones that a component calls; those before them are the host's own.
    virtual void HostOperation4() { }
    virtual void HostOperation5() { }
    virtual void HostOperation6() { }
    virtual void HostOperation7() { }
    virtual void HostOperation8() { }
    virtual void HostOperation9() { }

    // Releases all events.
    virtual void ClearEvents() = 0;

    // The manager adds a reference to an event that it keeps.
    virtual void AddEvent(IUndoEvent* event) = 0;

protected:
    ~IUndoManager() = default;
};

// An object whose edits can be undone.
class IUndoable : public IKestUnknown {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8132);

    // The object holds a reference to its manager, and every event holds one to the object: so set null when done,
    // which clears the manager's events and releases it. Another manager can be set only after that.
    virtual void SetUndoManager(IUndoManager* manager) = 0;

    // No reference is added.
    virtual IUndoManager* GetUndoManager() = 0;

protected:
    ~IUndoable() = default;
};

inline constexpr GUID CLSID_InterfaceRegistry{
    0x62096000, 0xC646, 0x11D2, {0x96, 0x90, 0x00, 0x80, 0x48, 0xD5, 0x3A, 0xE3}};
inline constexpr GUID CLSID_ServiceRegistry{
    0x62096001, 0xC646, 0x11D2, {0x96, 0x90, 0x00, 0x80, 0x48, 0xD5, 0x3A, 0xE3}};

// What an object must answer to be registered with the interface registry, and with the service registry.
inline constexpr GUID IID_InterfaceProvider = MakeKestComIdentifier(0x232C8808);
inline constexpr GUID IID_Service = MakeKestComIdentifier(0x232C8006);

class IInterfaceRegistry : public IKestUnknown {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8809);

    // The registry holds a reference in between.
    virtual void Register(const GUID& classIdentifier, IKestUnknown* provider) = 0;
    virtual void Unregister(const GUID& classIdentifier, IKestUnknown* provider) = 0;

    virtual void AddInterface(const GUID* identifier, CInterfaceList* list) = 0;

protected:
    ~IInterfaceRegistry() = default;
};

// A host that wants services registers an object with this interface as CLSID_ServiceRegistry.
class IServiceRegistry : public IKestUnknown {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8007);

    virtual void Register(const GUID& classIdentifier, IKestUnknown* service) = 0;
    virtual void Unregister(const GUID& classIdentifier) = 0;

protected:
    ~IServiceRegistry() = default;
};
