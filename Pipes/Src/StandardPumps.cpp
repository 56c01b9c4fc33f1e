/*
 * Provides ready-made pumps: sources and sinks for memory buffers, a sink that discards, and
 * stages that pass bytes on unchanged, copy them to several outputs or complement them. Those
 * without an end of their own return NothingMore and leave it to CPump to decide when they have
 * finished. The buffer pumps count down m_rest and report Finished themselves.
 */
#include "StandardPumps.h"

#include <functional>

using enum PortDirection;

namespace {

// The output may be the input, or lie below it. A local copy tells the compiler that it can work on whole vectors.
void Complement(std::span<const uint8_t> input, uint8_t* output)
{
    std::array<uint8_t, 64> block;
    // Going upwards, each block is read before an output at or below it can overwrite it. Of 150
    // bytes, two blocks of 64 are done here and the last 22 below.
    for (; input.size() >= block.size(); input = input.subspan(block.size())) {
        std::transform(input.data(), input.data() + block.size(), block.begin(), std::bit_not<uint8_t>());
        output = std::ranges::copy(block, output).out;
    }
    std::ranges::transform(input, output, std::bit_not<uint8_t>());
}

} // namespace

CTransferPump::CTransferPump()
{
    SetInPlace();
    SetGranularity(0, Input, AnyGranularity);
    SetGranularity(0, Output, AnyGranularity);
}

ProcessResult CTransferPump::Process()
{
    PassOn(std::ssize(GetInPlaceBlock().Input));
    return ProcessResult::NothingMore;
}

CBranchPump::CBranchPump()
{
    SetInPlace();
    // Each alignment is a divisor of MaxAlignment, so a minimum block of that size holds at least
    // one whole unit, whatever the neighbours ask for.
    SetInput(0, {MaxAlignment, AnyGranularity});
    for (int port = 0; port < MaxPorts; ++port)
        SetOutput(port, {MaxAlignment, AnyGranularity});
}

void CBranchPump::Start()
{
    Assert(IsPortConnected(0, Output));
    // Alignments are powers of two, so the largest is a multiple of the others: 4, 16 and 1 give
    // 16.
    m_unit = GetAlignment(0, Input);
    for (int port = 0; port < MaxPorts; ++port) {
        if (IsPortConnected(port, Output))
            m_unit = std::max(m_unit, GetAlignment(port, Output));
    }
}

// The further outputs lie in other pipes, so asking them for room leaves the input where it is.
ProcessResult CBranchPump::Process()
{
    std::span<const uint8_t> input = GetInPlaceBlock(m_unit).Input;
    for (int port = 1; port < MaxPorts; ++port) {
        // Each output can only shorten the block, so that they all get the same bytes: grants of
        // 256 and 128 leave 128. One full output holds up the others.
        if (IsPortConnected(port, Output))
            input = input.first(OutputSpace(port, std::ssize(input), m_unit));
    }
    for (int port = 1; port < MaxPorts; ++port) {
        if (IsPortConnected(port, Output)) {
            // The copies come before PassOn, which may overwrite the input as it moves it down.
            std::copy_n(input.data(), input.size(), OutputPtr(port));
            Commit(port, std::ssize(input));
        }
    }
    PassOn(std::ssize(input));
    return ProcessResult::NothingMore;
}

CFromBufferPump::CFromBufferPump(std::span<const uint8_t> bytes, int granularity)
    : m_bytes(bytes)
{
    SetOutput(0, {std::max(granularity, 1), granularity});
}

// The view refers to the member, not to the moved argument, so m_ownBuffer must be declared before
// m_bytes.
CFromBufferPump::CFromBufferPump(CArray<uint8_t> buffer, int granularity)
    : m_ownBuffer(std::move(buffer))
    , m_bytes(m_ownBuffer)
{
    SetOutput(0, {std::max(granularity, 1), granularity});
}

void CFromBufferPump::Start()
{
    m_rest = m_bytes;
}

ProcessResult CFromBufferPump::Process()
{
    if (m_rest.empty())
        return ProcessResult::Finished;
    // OutputSpace accepts only multiples of the alignment, so the length of the data must be one
    // too.
    const std::span<uint8_t> output = GetOutputBlock(0, std::ssize(m_rest));
    if (output.empty())
        return ProcessResult::NothingMore;

    std::ranges::copy(m_rest.first(output.size()), output.begin());
    m_rest = m_rest.subspan(output.size());
    Commit(0, std::ssize(output));
    return m_rest.empty() ? ProcessResult::Finished : ProcessResult::CallAgain;
}

CToBufPump::CToBufPump(std::span<uint8_t> buffer)
    : m_buffer(buffer)
{
    SetGranularity(0, Input, AnyGranularity);
}

void CToBufPump::Start()
{
    // Consume takes whole multiples of the alignment only, so a buffer of 100 bytes could not be
    // filled at an alignment of 8.
    Assert(m_buffer.size() % GetAlignment(0, Input) == 0);
    m_rest = m_buffer;
}

ProcessResult CToBufPump::Process()
{
    const auto input = GetInputBlock(0);
    const size_t bytes = std::min(input.size(), m_rest.size());
    std::copy_n(input.begin(), bytes, m_rest.begin());
    m_rest = m_rest.subspan(bytes);
    Consume(0, bytes);
    // A full buffer ends the pump even if more input waits; its producer then finds that nothing
    // more is wanted.
    return m_rest.empty() ? ProcessResult::Finished : ProcessResult::NothingMore;
}

CNullPump::CNullPump()
{
    SetGranularity(0, Input, AnyGranularity);
}

ProcessResult CNullPump::Process()
{
    Consume(0, InputData(0));
    return ProcessResult::NothingMore;
}

ProcessResult CInvertPump::Process()
{
    const auto [input, output] = GetInPlaceBlock();
    // The pointers belong to the block as granted, so the work is done before Consume and Commit
    // move the border.
    Complement(input, output);
    Consume(0, input.size());
    Commit(0, input.size());
    return ProcessResult::NothingMore;
}
