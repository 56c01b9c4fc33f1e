#pragma once

// The component builds what is its own on a private heap, and what it hands to the host on the heap that was current
// when the host called. The private heap exists while a scope is open or an object holds a use of it.

#include "KestComObject.h"

// The scope of a call from the host: it makes the private heap current. Scopes nest.
class CImageHeapSwitcher {
public:
    CImageHeapSwitcher();
    ~CImageHeapSwitcher();

private:
    CHeapManager* m_previousHeap;
    CHeapManager* m_previousClientHeap;
    CHeapSwitcher m_switcher;
};

// The heap of the host that is calling; null is the default heap.
extern CHeapManager* ClientHeap;

// Within a call, makes the host's heap current again: for a result, and around a callback.
class CClientHeapSwitcher : public CHeapSwitcher {
public:
    CClientHeapSwitcher()
        : CHeapSwitcher(ClientHeap)
    {
    }
};

void AddModuleHeapUse();
void ReleaseModuleHeapUse() noexcept;

// The private heap, as CKestComObjectExt needs it.
struct CModuleHeap {
    using Scope = CImageHeapSwitcher;

    static void AddUse() { AddModuleHeapUse(); }
    static void ReleaseUse() noexcept { ReleaseModuleHeapUse(); }
};

// What is made of a class whose objects outlive the call that makes them.
template<class Class>
using CModuleObject = KestATL::CKestComObjectExt<Class, CModuleHeap>;

// Copies a result into the host's variable, on the host's heap.
template<class Value>
void HandToHost(const Value& result, Value& hostVariable)
{
    const CClientHeapSwitcher clientHeap;
    hostVariable = result;
}
