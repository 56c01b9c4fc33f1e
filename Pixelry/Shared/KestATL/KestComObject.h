#pragma once

// The frame of a component class. The class derives from its interfaces and from CKestComObjectRoot, and names its
// interfaces in a map:
//
//     class CThing : public IThing, public ISerializableWithCLSID, public KestATL::CKestComObjectRoot {
//     public:
//         using InterfaceMap = KestATL::CInterfaceMap<IThing, ISerializableWithCLSID>;
//
// It stays abstract. What is made is CKestComObject<CThing>, which adds the operations that all such classes share.

#include "Common.h"
#include "KestCOM.h"

namespace KestATL {

// The interfaces of a class, its primary one first. A row may be another map.
template<class PrimaryRow, class... OtherRows>
struct CInterfaceMap {
    template<class Object>
    static IKestUnknown* Find(Object& object, const GUID& identifier)
    {
        IKestUnknown* found = FindInRow<PrimaryRow>(object, identifier);
        ((found = found != nullptr ? found : FindInRow<OtherRows>(object, identifier)), ...);
        return found;
    }

    static void Announce(IInterfaceRegistry& registry, CInterfaceList* list)
    {
        AnnounceRow<PrimaryRow>(registry, list);
        (AnnounceRow<OtherRows>(registry, list), ...);
    }

private:
    template<class Row, class Object>
    static IKestUnknown* FindInRow(Object& object, const GUID& identifier)
    {
        if constexpr (std::derived_from<Row, IKestUnknown>)
            return identifier == Row::IID || identifier == IKestUnknown::IID ? static_cast<Row*>(&object) : nullptr;
        else
            return Row::Find(object, identifier);
    }

    template<class Row>
    static void AnnounceRow(IInterfaceRegistry& registry, CInterfaceList* list)
    {
        if constexpr (std::derived_from<Row, IKestUnknown>)
            registry.AddInterface(&Row::IID, list);
        else
            Row::Announce(registry, list);
    }
};

// The count of references. The object is made on the current heap.
class CKestComObjectRoot : public CHeapObject {
public:
    CKestComObjectRoot() = default;
    CKestComObjectRoot(const CKestComObjectRoot&) = delete;
    CKestComObjectRoot& operator=(const CKestComObjectRoot&) = delete;

protected:
    ~CKestComObjectRoot() = default;

    int m_referenceCount = 0;
};

// Gives a creatable class its identifier.
template<const GUID& ClassIdentifier>
class CKestComClass {
public:
    static constexpr const GUID* GetObjectCLSID() { return &ClassIdentifier; }
};

template<class Class>
class CKestComObject : public Class {
public:
    template<class... Arguments>
    static KestComPtr<CKestComObject> Create(Arguments&&... arguments)
    {
        return new CKestComObject(std::in_place, std::forward<Arguments>(arguments)...);
    }

    int AddRef() final { return ++this->m_referenceCount; }

    int Release() override
    {
        const int count = --this->m_referenceCount;
        if (count == 0)
            delete this;
        return count;
    }

    IKestUnknown* QueryInterface(const GUID& identifier) final { return Class::InterfaceMap::Find(*this, identifier); }

    void AnnounceInterfaceMap(CInterfaceList* list) final
    {
        Class::InterfaceMap::Announce(*KestCOM::CreateObject<IInterfaceRegistry>(CLSID_InterfaceRegistry), list);
    }

protected:
    template<class... Arguments>
    explicit CKestComObject(std::in_place_t, Arguments&&... arguments)
        : Class(std::forward<Arguments>(arguments)...)
    {
    }

    // The count is raised, so that the host may add and release references while it is told.
    ~CKestComObject() override
    {
        AddRef();
        RunOrWarn([this] { KestCOM::NotifyObjectDestruction(QueryInterface(IKestUnknown::IID)); });
    }
};

// An object that lives on a private heap and keeps that heap alive. Heap has a class Scope, which makes the heap
// current and holds it meanwhile, and the functions AddUse and ReleaseUse.
template<class Class, class Heap>
class CKestComObjectExt final : public CKestComObject<Class> {
public:
    template<class... Arguments>
    static KestComPtr<CKestComObjectExt> Create(Arguments&&... arguments)
    {
        const typename Heap::Scope scope;
        KestComPtr object = new CKestComObjectExt(std::in_place, std::forward<Arguments>(arguments)...);
        Heap::AddUse();
        return object;
    }

    int Release() override
    {
        const int count = --this->m_referenceCount;
        if (count == 0) {
            const typename Heap::Scope scope;
            delete this;
            Heap::ReleaseUse();
        }
        return count;
    }

private:
    template<class... Arguments>
    explicit CKestComObjectExt(std::in_place_t, Arguments&&... arguments)
        : CKestComObject<Class>(std::in_place, std::forward<Arguments>(arguments)...)
    {
    }
};

// Hands out a new object of a class that needs no arguments, with one reference.
template<class Class>
void CreateInstance(IKestUnknown** object)
{
    Assert(object != nullptr);
    *object = CKestComObject<Class>::Create().Detach()->QueryInterface(IKestUnknown::IID);
}

} // namespace KestATL
