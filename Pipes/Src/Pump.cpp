/*
 * Runs one stage of a pipe and moves its bytes through the sections linked to its ports. Process
 * asks for input and room, works on what the sections grant, and reports what it used with Consume
 * and Commit. StartOnce prepares a run; each PumpStep then calls Process and turns its result into
 * a state. The end of a run spreads through m_isFinished: producers show that no more data will
 * come, consumers that none is wanted.
 */
#include "Pump.h"

#include "Section.h"

#include <cstring>
#include <numeric>

using enum PortDirection;

void CPump::Connect(int port, PortDirection direction, const CPumpLink& link)
{
    Assert(!IsPortConnected(port, direction));
    Port(port, direction).Section = &link.Section;
    // The link is kept at both ends: the port finds its section, and the section finds the pump
    // and the port number, through which it reads the port's needs.
    link.Section.Attach(direction, {this, port});
}

CPump& CPump::InputPump(int port) const
{
    return Section(port, Input).Producer();
}

CPump& CPump::OutputPump(int port) const
{
    return Section(port, Output).Consumer();
}

const CPump& CPump::GetRoot() const
{
    return Parent() != nullptr ? Parent()->GetRoot() : *this;
}

bool CPump::IsNestedIn(const CPump& ancestor) const
{
    return Parent() != nullptr && (Parent() == &ancestor || Parent()->IsNestedIn(ancestor));
}

void CPump::SetGranularity(int port, PortDirection direction, int granularity)
{
    Port(port, direction).Needs.Granularity = granularity;
}

void CPump::SetRatio(int ratio)
{
    // CSection::Layout divides a quota by the ratio: with 592 bytes and a ratio of 4, the section
    // upstream gets 148.
    Assert(ratio >= 1);
    m_ratio = ratio;
}

int CPump::InputData(int port, int granularity)
{
    return Section(port, Input).InputData(granularity);
}

int CPump::OutputSpace(int port, int64_t wanted, int granularity)
{
    // Making room may move data in the buffer, this pump's own input included, so pointers taken
    // earlier must be fetched again.
    return Section(port, Output).OutputSpace(wanted, granularity, CSection::Placement::Separate);
}

int CPump::OutputSpaceInPlace(int64_t wanted, int granularity)
{
    using enum CSection::Placement;
    // A pump set in place is not held to the quota, since its bytes pass from one section to the
    // next in the same window.
    return Section(0, Output).OutputSpace(wanted, granularity, m_isInPlace ? InPlaceWithoutQuota : InPlace);
}

const uint8_t* CPump::InputPtr(int port) const
{
    return Section(port, Input).InputPtr();
}

uint8_t* CPump::OutputPtr(int port) const
{
    return Section(port, Output).OutputPtr();
}

void CPump::Consume(int port, int64_t bytes)
{
    Section(port, Input).Consume(bytes);
}

void CPump::Commit(int port, int64_t bytes)
{
    Section(port, Output).Commit(bytes);
}

std::span<const uint8_t> CPump::GetInputBlock(int port, int granularity)
{
    const size_t bytes = InputData(port, granularity);
    return {InputPtr(port), bytes};
}

std::span<uint8_t> CPump::GetOutputBlock(int port, int64_t wanted, int granularity)
{
    const size_t bytes = OutputSpace(port, wanted, granularity);
    return {OutputPtr(port), bytes};
}

CPump::CInPlaceBlock CPump::GetInPlaceBlock(int granularity)
{
    // The unit must suit the request and both ends: a granularity of 12 with alignments of 4 and 8
    // gives 24. The lower bound of 1 keeps a granularity of 0 from making the unit 0.
    const int unit = std::lcm(std::max(granularity, 1), std::max(GetAlignment(0, Input), GetAlignment(0, Output)));
    const size_t bytes = OutputSpaceInPlace(InputData(0, unit), unit);
    return {{InputPtr(0), bytes}, OutputPtr(0)};
}

void CPump::PassOn(int64_t bytes)
{
    // Both pointers are taken before Consume and Commit, which shift them.
    const uint8_t* const input = InputPtr(0);
    uint8_t* const output = OutputPtr(0);
    Consume(0, bytes);
    Commit(0, bytes);
    // With equal pointers only the border between the sections moves. Otherwise the ranges may
    // overlap, as when 64 bytes go from offset 100 to 60, hence memmove.
    if (output != input)
        std::memmove(output, input, bytes);
}

bool CPump::HaveConsumersFinished() const
{
    const auto isConnected = [](const CPort& port) { return port.Section != nullptr; };
    const auto isWanted = [&](const CPort& port) {
        return isConnected(port) && !port.Section->Consumer().m_isFinished;
    };
    // The first test keeps a pump without outputs from counting as unwanted, since none_of is true
    // when nothing matches.
    return std::ranges::any_of(m_outputs, isConnected) && std::ranges::none_of(m_outputs, isWanted);
}

int CPump::GetAlignment(int port, PortDirection direction) const
{
    return Section(port, direction).Alignment();
}

CPump::CPort& CPump::Port(int port, PortDirection direction)
{
    return const_cast<CPort&>(std::as_const(*this).Port(port, direction));
}

const CPump::CPort& CPump::Port(int port, PortDirection direction) const
{
    Assert(port >= 0 && port < MaxPorts);
    return (direction == Input ? m_inputs : m_outputs)[port];
}

CSection& CPump::Section(int port, PortDirection direction) const
{
    CSection* const section = GetPortSection(port, direction);
    Assert(section != nullptr);
    return *section;
}

void CPump::StartOnce()
{
    if (m_isStarted)
        return;
    Start();
    m_isStarted = true;
    m_isFinished = false;
    m_state = PumpState::Null;
}

// A producer in another pipe has its turn first.
bool CPump::IsWaitingForProducer() const
{
    return std::ranges::any_of(m_inputs, [](const CPort& port) {
        return port.Section != nullptr && port.Section->Producer().m_state == PumpState::Null;
    });
}

void CPump::PumpStep(bool isTraced)
{
    // A pump that lies in two pipes is stepped by the first to reach it.
    if (m_state != PumpState::Null)
        return;
    const CPortLevels before = isTraced ? GetPortLevels() : CPortLevels();

    if (m_isFinished) {
        m_state = PumpState::Complete;
    } else if (HaveConsumersFinished()) {
        // Nobody will read what this pump could still make, so its input is thrown away. Its
        // producers then find it finished and can end in their turn.
        ForEachSection(m_inputs, &CSection::DropData);
        m_state = Finish();
    } else {
        m_state = RunProcess();
    }

    if (isTraced)
        TraceStep(before);
}

PumpState CPump::RunProcess()
{
    const CDataCounts before = GetDataCounts();
    ProcessResult result = ProcessResult::CallAgain;
    while (result == ProcessResult::CallAgain)
        result = Process();

    m_isStarted = false;
    // Grants end with the step, because another pump's request for room may move the data.
    ForEachSection(m_inputs, &CSection::ClearGrants);
    ForEachSection(m_outputs, &CSection::ClearGrants);

    switch (result) {
    case ProcessResult::NothingMore:
        // During Process the counts of inputs can only fall and those of outputs only rise, so
        // equal counts mean that nothing moved.
        if (GetDataCounts() != before)
            return PumpState::Ok;
        return FinishTest() ? Finish() : PumpState::CantDo;
    case ProcessResult::Finished:
        return Finish();
    case ProcessResult::Break:
        return PumpState::Break;
    case ProcessResult::Abort:
        return PumpState::Abort;
    default:
        GenAssert();
    }
}

// Whether a pump that has just moved nothing never will again.
bool CPump::FinishTest() const
{
    const auto isConnected = [](const CPort& port) { return port.Section != nullptr; };
    const auto mayBringData = [&](const CPort& port) {
        return isConnected(port) && (port.Section->Count() > 0 || !port.Section->Producer().m_isFinished);
    };
    const auto lacksRoom = [&](const CPort& port) { return isConnected(port) && !port.Section->CanTakeMinimumBlock(); };
    // A pump without inputs is not ended here and must report Finished itself. An output too full
    // for its minimum block may be what held the pump up, so that does not end it either.
    return std::ranges::any_of(m_inputs, isConnected) && std::ranges::none_of(m_inputs, mayBringData)
           && std::ranges::none_of(m_outputs, lacksRoom);
}

// The step counts as progress, since the neighbours may now finish in their turn.
PumpState CPump::Finish()
{
    m_isFinished = true;
    return PumpState::Ok;
}

CPump::CDataCounts CPump::GetDataCounts() const
{
    const auto countOf = [](const CPort& port) { return port.Section != nullptr ? port.Section->Count() : 0; };
    CDataCounts counts;
    std::ranges::transform(m_outputs, std::ranges::transform(m_inputs, counts.begin(), countOf).out, countOf);
    return counts;
}

void CPump::ForEachSection(const CPorts& ports, void (CSection::*operation)())
{
    for (const CPort& port : ports) {
        if (port.Section != nullptr)
            (port.Section->*operation)();
    }
}
