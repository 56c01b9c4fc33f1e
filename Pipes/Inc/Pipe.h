#pragma once

#include "Pump.h"

// A chain of pumps that share one buffer. The pipeline makes it (CPipeLine::AddPipe) and owns its pumps:
//
//     CPipe& pipe = pipeLine.AddPipe(capacity);
//     pipe << std::move(reader) << CreateMirrorPump(layout);
//     CPump& branch = pipe.Emplace<CBranchPump>();
//     pipe << std::move(writer);
//     pipeLine.AddPipe(capacity).Append(branch, 1) << std::move(otherWriter);
class CPipe : public CObject, public CListNode<CPipe> {
public:
    // The buffer holds the capacity and, beyond it, the minimum blocks of all its pumps.
    CPipe(CPipeLine& pipeLine, int capacity);
    ~CPipe() override;

    // Hands a pump to the pipeline and appends it on port 0. Null is ignored.
    CPipe& operator<<(std::unique_ptr<CPump> pump);

    // The same for a pump that the caller will ask for its results; it lives as long as the pipeline.
    template<class Pump>
    Pump& Add(std::unique_ptr<Pump> pump)
    {
        Assert(pump != nullptr);
        Pump& added = *pump;
        *this << std::move(pump);
        return added;
    }

    template<class Pump, class... Arguments>
    Pump& Emplace(Arguments&&... arguments)
    {
        return Add(std::make_unique<Pump>(std::forward<Arguments>(arguments)...));
    }

    // Appends a pump that the pipeline owns already. The port is an output of the pipe's first pump, and an input of
    // any other.
    CPipe& Append(CPump& pump, int port);

    // Ends this pipe in a further input of a pump that lies in another pipe.
    void AttachInput(int port, CPump& pump) { Append(pump, port); }

    // For two steps after one that moved nothing, the quotas of the sections are lifted.
    bool IsInGrace() const { return m_graceSteps > 0; }

private:
    friend class CPipeLine;

    // The step that earns the grace, and two more.
    static constexpr int GraceSteps = 3;

    enum class StepResult { Done, MustWait };

    void AppendLink(CPump& pump, int port);

    void AllocBuffer();
    void StartPumps();
    void Reset();
    StepResult Step(bool isTraced);
    void ApplyGraceRule();
    bool HasProgressed() const;
    void CompletePumps();
    void EndPumps(std::exception_ptr& firstFailure) noexcept;

    // The pumps in the order of the data flow.
    int PumpCount() const { return m_sections.IsEmpty() ? 0 : m_sections.Size() + 1; }
    CPump& PumpAt(int index) const;

    CPipeLine& m_pipeLine;
    int m_capacity;
    CArray<uint8_t> m_buffer;
    CArray<std::unique_ptr<CSection>> m_sections;
    CPump* m_source = nullptr;
    int m_sourcePort = 0;
    PumpState m_state = PumpState::Null;
    int m_nextPump = 0;
    int m_graceSteps = 0;
};
