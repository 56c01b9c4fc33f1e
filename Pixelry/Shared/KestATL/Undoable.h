#pragma once

#include "Common.h"
#include "KestComPtr.h"
#include "KestInterfaces.h"

namespace KestATL {

// Implements IUndoable. The manager is the host's, so it is never called on a private heap of ours.
class CUndoableImpl : public IUndoable {
public:
    void SetUndoManager(IUndoManager* manager) final
    {
        Assert(manager == nullptr || !m_manager);

        // The events may hold the last references to this object.
        const KestComPtr<IUndoable> self(this);
        if (m_manager)
            m_manager->ClearEvents();
        m_manager = manager;
    }

    IUndoManager* GetUndoManager() final { return m_manager.Get(); }

protected:
    ~CUndoableImpl() = default;

    // Both do nothing without a manager.
    void AddUndoEvent(IUndoEvent& event)
    {
        const CHeapSwitcher defaultHeap(nullptr);
        if (m_manager)
            m_manager->AddEvent(&event);
    }

    void ClearUndoEvents()
    {
        const CHeapSwitcher defaultHeap(nullptr);
        if (m_manager)
            m_manager->ClearEvents();
    }

private:
    KestComPtr<IUndoManager> m_manager;
};

} // namespace KestATL
