#pragma once

#include "Pump.h"

// A series of pumps that is handled as one. It owns its children and chains them, on their ports 0, in the pipe that it
// is appended to; the run then steps the children and never the compound itself. It needs a child by then.
class CCompoundPump : public CPump {
public:
    // Null is ignored, so a factory may answer it for a stage that has nothing to do.
    CCompoundPump& AddChild(std::unique_ptr<CPump> pump);

    // Makes a new last child.
    template<class Pump, class... Arguments>
    Pump& Emplace(Arguments&&... arguments)
    {
        auto pump = std::make_unique<Pump>(std::forward<Arguments>(arguments)...);
        Pump& child = *pump;
        AddChild(std::move(pump));
        return child;
    }

    bool HasChildren() const { return !Children().IsEmpty(); }

    void Connect(int port, PortDirection direction, const CPumpLink& link) override;

private:
    void Chain(CPump* firstChild, CPipe& pipe);

    bool m_isChained = false;
};
