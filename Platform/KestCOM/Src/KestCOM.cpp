#include "KestCOM.h"

#include <map>

using KestObjects::Assert;

namespace KestCOM {

namespace {

// The references are raw. When the process ends with classes still registered, their libraries may be gone already.
template<class Object>
class CClassTable {
public:
    Object* Find(const GUID& classIdentifier) const
    {
        const auto found = m_objects.find(classIdentifier);
        return found != m_objects.end() ? found->second : nullptr;
    }

    void Add(const GUID& classIdentifier, Object* object)
    {
        Assert(object != nullptr && Find(classIdentifier) == nullptr);
        m_objects.emplace(classIdentifier, object);
        object->AddRef();
    }

    void Remove(const GUID& classIdentifier)
    {
        Object* const object = Find(classIdentifier);
        Assert(object != nullptr);
        m_objects.erase(classIdentifier);
        object->Release();
    }

private:
    std::map<GUID, Object*> m_objects;
};

// It lives as long as the process, so its count of references decides nothing.
class CInterfaceRegistry final : public IInterfaceRegistry {
public:
    int AddRef() override { return ++m_references; }
    int Release() override { return --m_references; }

    IKestUnknown* QueryInterface(const GUID& identifier) override
    {
        return identifier == IID || identifier == IKestUnknown::IID ? this : nullptr;
    }

    void Register(const GUID& classIdentifier, IKestUnknown* provider) override
    {
        m_providers.Add(classIdentifier, provider);
    }

    void Unregister(const GUID& classIdentifier, IKestUnknown* provider) override
    {
        Assert(m_providers.Find(classIdentifier) == provider);
        m_providers.Remove(classIdentifier);
    }

    void AddInterface(const GUID* identifier, CInterfaceList* list) override
    {
        Assert(identifier != nullptr && list != nullptr);
        list->Add(*identifier);
    }

private:
    int m_references = 1;
    CClassTable<IKestUnknown> m_providers;
};

CInterfaceRegistry interfaceRegistry;
CClassTable<IKestUnknown> objects;
CClassTable<IObjectFactory> factories;
std::function<void(IKestUnknown*)> destructionObserver;

} // namespace

void RegisterObject(const GUID& classIdentifier, IKestUnknown* object)
{
    objects.Add(classIdentifier, object);
}

void UnregisterObject(const GUID& classIdentifier)
{
    objects.Remove(classIdentifier);
}

void RegisterObjectFactory(const GUID& classIdentifier, IObjectFactory* factory)
{
    factories.Add(classIdentifier, factory);
}

void UnregisterObjectFactory(const GUID& classIdentifier)
{
    factories.Remove(classIdentifier);
}

void CreateObject(const GUID& classIdentifier, IKestUnknown** object)
{
    Assert(object != nullptr);
    if (IKestUnknown* const registered = objects.Find(classIdentifier))
        *object = KestComPtr(registered).Detach();
    else if (IObjectFactory* const factory = factories.Find(classIdentifier))
        factory->CreateInstance(nullptr, object);
    else if (classIdentifier == CLSID_InterfaceRegistry)
        *object = KestComPtr(&interfaceRegistry).Detach();
    else
        KestObjects::GenCheck(ERR_CLASS_NOT_REGISTERED);
}

void NotifyObjectDestruction(IKestUnknown* object)
{
    // The observer may keep what it builds, and the object's heap may go with the object.
    const KestObjects::CHeapSwitcher defaultHeap(nullptr);
    if (destructionObserver)
        destructionObserver(object);
}

void SetDestructionObserver(std::function<void(IKestUnknown* object)> observer)
{
    destructionObserver = std::move(observer);
}

} // namespace KestCOM
