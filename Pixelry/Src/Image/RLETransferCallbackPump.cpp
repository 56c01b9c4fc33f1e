/*
 * Hands each block of run-length data to the host's callback, on the host's heap, and then passes
 * it on. A block holds whole runs but may end within a line.
 */
#include "RLETransferCallbackPump.h"

#include "HostCallbacks.h"
#include "ImageHeapSwitcher.h"
#include "RLELine.h"

CRLETransferCallbackPump::CRLETransferCallbackPump(IRLELinesCallback& callback)
    : m_callback(callback)
{
    SetInput(0, {.Minimum = RunBytes, .Granularity = RunBytes});
    SetOutput(0, {.Minimum = RunBytes, .Granularity = RunBytes});
    SetInPlace();
}

ProcessResult CRLETransferCallbackPump::Process()
{
    const std::span<const uint8_t> lines = GetInPlaceBlock(RunBytes).Input;
    if (lines.empty())
        return ProcessResult::NothingMore;

    {
        const CClientHeapSwitcher clientHeap;
        m_callback.OnLines(lines.data(), static_cast<int>(lines.size()));
    }
    // The host has finished with the bytes before the next pump can get them.
    PassOn(std::ssize(lines));
    return ProcessResult::CallAgain;
}
