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
        m_sinks.InsertAt({sink, priority, m_notifications, m_notifications}, static_cast<int>(place - m_sinks.begin()));
    }

    void Unadvise(Sink* sink) final
    {
        m_sinks.RemoveIf([sink](const CAdvisedSink& advised) { return advised.Receiver == sink; });
    }

    bool IsAdvised(Sink* sink) final { return std::ranges::count(m_sinks, sink, &CAdvisedSink::Receiver) > 0; }

protected:
    // Calls every sink with this object and the arguments, on the default heap. A sink may advise and unadvise: each
    // one that was advised when the notification started is told once, unless it has been unadvised by its turn, and
    // one advised meanwhile waits for the next notification. A sink must not start another notification.
    template<class... Arguments>
    void Notify(void (Sink::*notification)(Interface*, Arguments...), Arguments... arguments)
    {
        const CHeapSwitcher defaultHeap(nullptr);
        const uint64_t number = ++m_notifications;
        const auto isWaiting = [number](const CAdvisedSink& advised) {
            return advised.AdvisedAfter < number && advised.LastTold < number;
        };
        for (auto* next = std::ranges::find_if(m_sinks, isWaiting); next != m_sinks.end();
             next = std::ranges::find_if(m_sinks, isWaiting)) {
            next->LastTold = number;
            (next->Receiver->*notification)(this, arguments...);
        }
    }

private:
    // The numbers count the notifications from 1.
    struct CAdvisedSink {
        Sink* Receiver;
        int Priority;
        uint64_t AdvisedAfter; // the last notification that had started by then
        uint64_t LastTold;
    };

    CArray<CAdvisedSink> m_sinks; // from the highest priority down
    uint64_t m_notifications = 0;
};

} // namespace KestATL
