#include "Pipe.h"

#include "PipeLine.h"
#include "Section.h"

CPipe::CPipe(CPipeLine& pipeLine, int capacity)
    : m_pipeLine(pipeLine)
    , m_capacity(capacity)
{
    Assert(capacity >= 0);
}

CPipe::~CPipe() = default;

CPipe& CPipe::operator<<(std::unique_ptr<CPump> pump)
{
    if (pump == nullptr)
        return *this;
    CPump& appended = *pump;
    m_pipeLine.AdoptChild(std::move(pump));
    return Append(appended, 0);
}

CPipe& CPipe::Append(CPump& pump, int port)
{
    Assert(pump.IsNestedIn(m_pipeLine));
    if (m_source == nullptr || pump.IsNestedIn(*m_source)) {
        m_source = &pump;
        m_sourcePort = port;
    } else {
        AppendLink(pump, port);
    }
    return *this;
}

// A compound pump appends its children while it is being connected: as the producer before the new section joins the
// pipe, as the consumer after. So the sections stay in the order of the data flow.
void CPipe::AppendLink(CPump& pump, int port)
{
    auto section = std::make_unique<CSection>(*this);
    const CPumpLink link{*this, *section};
    if (m_sections.IsEmpty())
        m_source->Connect(m_sourcePort, PortDirection::Output, link);
    else
        m_sections.Last()->Consumer().Connect(0, PortDirection::Output, link);

    if (!m_sections.IsEmpty())
        section->Follow(*m_sections.Last());
    m_sections.Add(std::move(section));
    pump.Connect(port, PortDirection::Input, link);
}

void CPipe::AllocBuffer()
{
    Assert(!m_sections.IsEmpty());
    m_graceSteps = 0;

    int64_t reserve = 0;
    for (const auto& section : m_sections) {
        section->ComputeAlignment();
        reserve += section->ReservedBytes();
    }
    const int64_t size = std::clamp<int64_t>(std::numeric_limits<int>::max() - reserve, 0, m_capacity) + reserve;
    if (size != m_buffer.Size()) {
        m_buffer.FreeBuffer();
        m_buffer = CArray<uint8_t>(size);
    }
    m_sections.Last()->Layout(m_buffer, 0, int64_t{m_capacity} * 2 / 3);
}

void CPipe::StartPumps()
{
    for (int i = 0; i < PumpCount(); ++i)
        PumpAt(i).StartOnce();
}

void CPipe::Reset()
{
    m_state = PumpState::Null;
    m_nextPump = 0;
    for (int i = 0; i < PumpCount(); ++i)
        PumpAt(i).m_state = PumpState::Null;
}

// A pipe that must wait goes on from the same pump when it is stepped again in this pass.
CPipe::StepResult CPipe::Step(bool isTraced)
{
    for (; m_nextPump < PumpCount(); ++m_nextPump) {
        CPump& pump = PumpAt(m_nextPump);
        if (pump.IsWaitingForProducer())
            return StepResult::MustWait;
        pump.PumpStep(isTraced);
        m_state = std::max(m_state, pump.m_state);
        if (m_state >= PumpState::Break)
            return StepResult::Done;
    }
    ApplyGraceRule();
    return StepResult::Done;
}

// The quotas may be all that holds a pipe up, so it tries without them before it counts as stalled.
void CPipe::ApplyGraceRule()
{
    if (m_state == PumpState::CantDo && !IsInGrace()) {
        m_state = PumpState::Ok;
        m_graceSteps = GraceSteps;
    }
    if (IsInGrace())
        --m_graceSteps;
}

// In this pass. Unlike the pipe's state, it does not count the earning of grace.
bool CPipe::HasProgressed() const
{
    for (int i = 0; i < PumpCount(); ++i) {
        if (PumpAt(i).m_state == PumpState::Ok)
            return true;
    }
    return false;
}

void CPipe::CompletePumps()
{
    for (int i = 0; i < PumpCount(); ++i)
        PumpAt(i).OnComplete();
}

void CPipe::EndPumps(std::exception_ptr& firstFailure) noexcept
{
    for (int i = 0; i < PumpCount(); ++i) {
        try {
            PumpAt(i).End();
        } catch (...) {
            if (firstFailure == nullptr)
                firstFailure = std::current_exception();
        }
    }
}

CPump& CPipe::PumpAt(int index) const
{
    return index == 0 ? m_sections.First()->Producer() : m_sections[index - 1]->Consumer();
}
