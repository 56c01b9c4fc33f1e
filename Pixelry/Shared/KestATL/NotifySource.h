#pragma once

#include "Common.h"
#include "KestInterfaces.h"

namespace KestATL {

// Implements the INotifySource that Interface derives from.
template<class Interface, class Sink>
class CNotifySourceImpl : public Interface {
public:
    void Advise(Sink* sink, int priority) final
    {
        Assert(sink != nullptr && !IsAdvised(sink));

        // The list lives as long as this object, which the caller's heap may not.
        const CHeapSwitcher defaultHeap(nullptr);
        const auto* const place = std::ranges::upper_bound(m_sinks, priority, std::greater(), &CAdvisedSink::Priority);
        m_sinks.InsertAt({sink, priority}, static_cast<int>(place - m_sinks.begin()));
    }

    void Unadvise(Sink* sink) final
    {
        m_sinks.RemoveIf([sink](const CAdvisedSink& advised) { return advised.Receiver == sink; });
    }

    bool IsAdvised(Sink* sink) final { return std::ranges::count(m_sinks, sink, &CAdvisedSink::Receiver) > 0; }

protected:
    // Calls every sink with this object and the arguments, on the default heap. A sink may advise and unadvise.
    template<class... Arguments>
    void Notify(void (Sink::*notification)(Interface*, Arguments...), Arguments... arguments)
    {
        const CHeapSwitcher defaultHeap(nullptr);
        for (int i = 0; i < m_sinks.Size(); ++i)
            (m_sinks[i].Receiver->*notification)(this, arguments...);
    }

private:
    struct CAdvisedSink {
        Sink* Receiver;
        int Priority;
    };

    CArray<CAdvisedSink> m_sinks; // from the highest priority down
};

} // namespace KestATL
