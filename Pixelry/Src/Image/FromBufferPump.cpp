/*
 * Hands out its buffer in pieces as large as the output accepts, and finishes with the last byte.
 */
#include "FromBufferPump.h"

// m_rest views m_buffer, so m_buffer must be declared, and thus initialised, first.
CFromBufferPump::CFromBufferPump(CArray<uint8_t> buffer, int granularity)
    : m_buffer(std::move(buffer))
    , m_rest(m_buffer)
{
    Assert(!m_rest.empty());
    SetGranularity(0, PortDirection::Output, granularity);
}

ProcessResult CFromBufferPump::Process()
{
    const std::span<uint8_t> output = GetOutputBlock(0, std::ssize(m_rest));
    if (output.empty())
        return ProcessResult::NothingMore;

    std::ranges::copy(m_rest.first(output.size()), output.begin());
    m_rest = m_rest.subspan(output.size());
    Commit(0, std::ssize(output));
    return m_rest.empty() ? ProcessResult::Finished : ProcessResult::CallAgain;
}
