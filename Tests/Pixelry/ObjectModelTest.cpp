/*
 * Covers the object model: finding interfaces through maps, counting references, destroying
 * objects, and registering a table of classes. Small classes with several interfaces stand in for
 * real ones, and a shared list of steps records the order in which services and callbacks run. The
 * tests of the table put a service registry in place first, then register and undo six entries,
 * and compare the heap statistics at the end to find leaks. One more test follows the caller's
 * heap through nested calls and callbacks.
 */
#include "ImageHeapSwitcher.h"
#include "ObjectMap.h"
#include "SimpleChildObject.h"

#include "Scratch.h"

#include <gmock/gmock.h>

namespace {

using namespace KestATL;
using testing::ElementsAre;
using testing::HasSubstr;

// Each identifier makes a distinct type, so one class can inherit several of these and each base
// has its own address.
template<GUID Identifier>
class IAnswer : public IKestUnknown {
public:
    static constexpr GUID IID = Identifier;

    virtual void AnnounceInterfaceMap(CInterfaceList* /*list*/) { }

protected:
    virtual ~IAnswer() = default;
};

using IFirst = IAnswer<GUID{1}>;
using ILast = IAnswer<GUID{2}>;
using IService = IAnswer<IID_Service>;
using IProvider = IAnswer<IID_InterfaceProvider>;

class CThing : public IFirst, public IService, public IProvider, public ILast, public CKestComObjectRoot {
public:
    using InterfaceMap = CInterfaceMap<IFirst, CInterfaceMap<IService, CInterfaceMap<IProvider>>, ILast>;
};

class CPlainThing : public IFirst, public CKestComObjectRoot {
public:
    using InterfaceMap = CInterfaceMap<IFirst>;
};

// Takes the observer away at the end of the scope, because it refers to local variables of the
// test.
class CDestructionObserver {
public:
    explicit CDestructionObserver(std::function<void(IKestUnknown*)> observer)
    {
        KestCOM::SetDestructionObserver(std::move(observer));
    }

    ~CDestructionObserver() { KestCOM::SetDestructionObserver({}); }
};

TEST(ObjectModel, NestedMapsAreSearchedAndAnnouncedInPlace)
{
    const auto thing = CKestComObject<CThing>::Create();
    ILast* const last = thing.Get();

    // Whichever interface is asked, IKestUnknown is answered with the first one in the map, so
    // these pointers can be compared for identity.
    EXPECT_EQ(QueryInterface<IKestUnknown>(last), static_cast<IFirst*>(thing.Get()));
    EXPECT_EQ(QueryInterface<IService>(last), thing.Get());
    EXPECT_EQ(QueryInterface<IProvider>(last), thing.Get());
    EXPECT_EQ(QueryInterface<ILast>(last), last);
    EXPECT_EQ(QueryInterface<IObjectFactory>(last), nullptr);
    EXPECT_EQ(last->AddRef(), 2);
    // The count falls from 2 to 1, so QueryInterface itself has not added a reference.
    EXPECT_EQ(QueryInterface<IProvider>(last)->Release(), 1);

    CInterfaceList list;
    last->AnnounceInterfaceMap(&list);
    EXPECT_EQ(list, CInterfaceList({IFirst::IID, IID_Service, IID_InterfaceProvider, ILast::IID}));
}

TEST(ObjectModel, AnObjectIsDestroyedOnceWhateverItsObserverDoes)
{
    const CHeapStatistics before = GetHeapStatistics();
    const CDebugOutput output;
    int calls = 0;
    const CDestructionObserver observer([&](IKestUnknown* object) {
        ++calls;
        // Takes the count from zero up and back to zero while the object is being destroyed, which
        // must not start a second destruction.
        object->AddRef();
        object->Release();
        throw std::runtime_error("the observer has failed");
    });

    // The returned pointer is dropped at once, so the object dies in this statement.
    CKestComObject<CThing>::Create();
    CModuleObject<CThing>::Create();

    EXPECT_EQ(calls, 2);
    EXPECT_THAT(output.Text(), HasSubstr("the observer has failed"));
    EXPECT_EQ(GetHeapStatistics(), before);
}

// The child lives on the stack: a count of zero does not destroy it, and it still answers queries
// after a release too many has been refused.
TEST(ObjectModel, AChildOutlivesItsReferencesAndHasNoNegativeCount)
{
    CSimpleChildObj<IFirst> child;

    EXPECT_EQ(child.AddRef(), 1);
    EXPECT_EQ(child.Release(), 0);
    EXPECT_EQ(ErrorKeyOf([&] { child.Release(); }), "ERR_ASSERTION");
    EXPECT_EQ(QueryInterface<IFirst>(&child), &child);
    EXPECT_EQ(QueryInterface<ILast>(&child), nullptr);
}

TEST(ImageHeapSwitcher, KeepsTheCallersHeapThroughNestedCallsAndCallbacks)
{
    CHeapManager hostHeap;
    const CHeapSwitcher host(&hostHeap);
    const CImageHeapSwitcher call;
    {
        const CImageHeapSwitcher nestedCall;
        EXPECT_EQ(ClientHeap, &hostHeap);
    }
    {
        // A callback puts the host back on the ordinary heap. A call made from there has to take
        // that heap as the caller's, and the outer value must return afterwards.
        const CHeapSwitcher callback(nullptr);
        const CImageHeapSwitcher callFromCallback;
        EXPECT_EQ(ClientHeap, nullptr);
    }
    EXPECT_EQ(ClientHeap, &hostHeap);
}

std::vector<std::string> steps;

class CServiceRegistry : public IServiceRegistry, public IFirst, public CKestComObjectRoot {
public:
    using InterfaceMap = CInterfaceMap<IFirst, IServiceRegistry>;

    void Register(const GUID& /*classIdentifier*/, IKestUnknown* service) override
    {
        // The bases of an object have different addresses, so this makes sure that the IService
        // pointer itself is passed on.
        EXPECT_EQ(service, ::QueryInterface<IService>(service));
        steps.push_back("service in");
    }

    void Unregister(const GUID& /*classIdentifier*/) override { steps.push_back("service out"); }
};

constexpr GUID ReadyClass{10};
constexpr GUID FactoryClass{11};
constexpr GUID ServiceClass{12};
constexpr GUID ProviderClass{13};

KestComPtr<IFirst> Request(const GUID& classIdentifier)
{
    return KestCOM::CreateObject<IFirst>(classIdentifier);
}

bool IsRegistered(const GUID& classIdentifier)
{
    return ErrorKeyOf([&] { Request(classIdentifier); }).empty();
}

class ObjectMap : public testing::Test {
protected:
    void SetUp() override
    {
        steps.clear();
        // The cast picks one of several IKestUnknown bases, which would be ambiguous otherwise.
        // The local pointer ends with the statement, so the registration keeps the registry alive.
        KestCOM::RegisterObject(CLSID_ServiceRegistry,
                                static_cast<IFirst*>(CKestComObject<CServiceRegistry>::Create().Get()));
    }

    // The registries hold nothing any more.
    void TearDown() override
    {
        KestCOM::UnregisterObject(CLSID_ServiceRegistry);
        EXPECT_EQ(GetHeapStatistics(), m_before);
    }

    // Taken during construction, before SetUp registers anything.
    const CHeapStatistics m_before = GetHeapStatistics();
    // The tests address entries by position: 1 is the service, 3 the exit callback and 4 the
    // interface provider.
    std::array<ObjectMapEntry, 6> m_entries{{
        {EntryKind::ReadyObject, &ReadyClass, CreateInstance<CThing>},
        {EntryKind::Service, &ServiceClass, CreateInstance<CThing>},
        {.Kind = EntryKind::Start, .Callback = [] { steps.push_back("start"); }},
        {.Kind = EntryKind::Exit, .Callback = [] { steps.push_back("exit"); }},
        {EntryKind::InterfaceProvider, &ProviderClass, CreateInstance<CThing>},
        {EntryKind::ClassFactory, &FactoryClass, CreateFactory<CThing>},
    }};
};

TEST_F(ObjectMap, EntriesOfEveryKindAreRegisteredOnceAndUndoneBackwards)
{
    RegisterObjectMap(m_entries);
    // A ready object is shared by all requests, while a factory makes a new one each time. Both
    // results are alive during the comparison, so their addresses cannot coincide by reuse.
    EXPECT_EQ(Request(ReadyClass).Get(), Request(ReadyClass).Get());
    EXPECT_NE(Request(FactoryClass).Get(), Request(FactoryClass).Get());
    EXPECT_EQ(m_entries[4].RegisteredObject->AddRef(), 2) << "the interface registry holds the provider";
    m_entries[4].RegisteredObject->Release();
    EXPECT_EQ(ErrorKeyOf([&] { RegisterObjectMap(m_entries); }), "ERR_ASSERTION");

    UnregisterObjectMap(m_entries);
    // The second call finds nothing left to undo: exit and the removal of the service appear only
    // once in the steps.
    UnregisterObjectMap(m_entries);
    EXPECT_THAT(steps, ElementsAre("service in", "start", "exit", "service out"));
    EXPECT_FALSE(IsRegistered(ReadyClass) || IsRegistered(FactoryClass));
}

TEST_F(ObjectMap, AFailingEntryLeavesThoseBeforeItRegistered)
{
    // This class does not offer IService, so registering stops at entry 1. Entry 0 stays, and no
    // later entry is reached.
    m_entries[1].Creator = CreateInstance<CPlainThing>;

    EXPECT_EQ(ErrorKeyOf([&] { RegisterObjectMap(m_entries); }), "ERR_ASSERTION");
    EXPECT_TRUE(IsRegistered(ReadyClass));
    EXPECT_FALSE(IsRegistered(FactoryClass));

    UnregisterObjectMap(m_entries);
    // The exit callback does not run either, because its entry was never registered.
    EXPECT_THAT(steps, ElementsAre());
}

TEST_F(ObjectMap, AnEntryThatCannotBeUndoneIsAWarningAndTheOthersGoOn)
{
    const CDebugOutput output;
    m_entries[3].Callback = [] { throw std::runtime_error("the exit has failed"); };
    RegisterObjectMap(m_entries);

    UnregisterObjectMap(m_entries);
    EXPECT_THAT(output.Text(), HasSubstr("the exit has failed"));
    EXPECT_THAT(steps, ElementsAre("service in", "start", "service out"));
    // The failed entry counts as undone, and entry 0, which comes last in backward order, has
    // still been removed.
    EXPECT_FALSE(m_entries[3].IsInitialized || IsRegistered(ReadyClass));
}

} // namespace
