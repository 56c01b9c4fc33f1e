#pragma once

#include "ObjectFactory.h"

enum class EntryKind {
    ReadyObject = 0,       // one object answers every request for the class
    ClassFactory = 1,      // a factory makes a new one for each
    Service = 2,           // an object for the host's service registry
    InterfaceProvider = 3, // an object for the interface registry
    Start = 4,             // an action of Initialize
    Exit = 5,              // an action of Deinitialize
};

// Something that the library offers its host, or does when it starts or stops.
struct ObjectMapEntry {
    EntryKind Kind;
    const GUID* ClassIdentifier = nullptr;
    KestATL::CObjectCreator Creator = nullptr;
    void (*Callback)() = nullptr;
    bool IsInitialized = false;
    IKestUnknown* RegisteredObject = nullptr; // of an InterfaceProvider; the registry holds the reference
};

// Goes through the entries in their order. After a failure those before it stay registered.
void RegisterObjectMap(std::span<ObjectMapEntry> entries);

// Undoes the registered entries, the last one first. A failure becomes a warning.
void UnregisterObjectMap(std::span<ObjectMapEntry> entries) noexcept;
