#pragma once

#include "Common.h"
#include "KestComPtr.h"
#include "KestInterfaces.h"

namespace KestATL {

// Implements IUndoable. The manager is the host's, so it is never called on a private heap of ours. It is held
// during a call, in which it may take itself off the object.
class CUndoableImpl : public IUndoable {
public:
    void SetUndoManager(IUndoManager* manager) final
    {
        Assert(manager == nullptr || !m_manager);

        // The events may hold the last references to this object.
        const KestComPtr<IUndoable> self(this);
        if (const KestComPtr<IUndoManager> held = m_manager)
            held->ClearEvents();
        m_manager = manager;
    }

    IUndoManager* GetUndoManager() final { return m_manager.Get(); }

protected:
    ~CUndoableImpl() = default;

    // Both do nothing without a manager.
    void AddUndoEvent(IUndoEvent& event)
    {
        const CHeapSwitcher defaultHeap(nullptr);
        if (const KestComPtr<IUndoManager> held = m_manager)
            held->AddEvent(&event);
    }

    void ClearUndoEvents()
    {
        const CHeapSwitcher defaultHeap(nullptr);
        if (const KestComPtr<IUndoManager> held = m_manager)
            held->ClearEvents();
    }

private:
    KestComPtr<IUndoManager> m_manager;
};

} // namespace KestATL
