#pragma once

#include "Common.h"
#include "List.h"
#include "Object.h"

#include <array>

class CPipe;
class CPipeLine;
class CSection;

enum class ProcessResult {
    CallAgain = 0,   // progress was made, and more may be possible at once
    NothingMore = 1, // input or room is lacking in this pass
    Finished = 2,    // all output has been produced
    Break = 3,       // stops the run, which counts as complete
    Abort = 4,       // stops the run as failed
};

// Ordered: a pipe and a pipeline are in the highest state of their members.
enum class PumpState {
    Null,     // not stepped yet in this pass
    Complete, // finished in an earlier pass
    CantDo,   // moved no data
    Ok,       // moved data, or finished in this pass
    Break,
    Abort,
};

enum class PortDirection { Input = 0, Output = 1 };

// The section that is being attached to a port, with the pipe that it lies in.
struct CPumpLink {
    CPipe& Pipe;
    CSection& Section;
};

// One stage of a pipeline: a source, a converter, a filter or a sink. A derived class describes its ports in its
// constructor and moves data in Process.
//
// Grants. A pump never sees a pipe's buffer whole. It asks for a grant of input (InputData) and of room (OutputSpace),
// then takes the pointers, uses at most what was granted, and reports what it used (Consume, Commit), which ends the
// grant. Asking for room may move the data of every section in that pipe, so a pointer is good only when it was taken
// after the last OutputSpace. Input is handed on in whatever pieces the producer wrote, not in lines.
//
// Blocks. A port's minimum is what the pump needs there at once to make progress; the pipe keeps room for it, however
// small its capacity. A port's granularity is the unit of its data, from which the section gets an alignment of 1, 2 or
// 4 bytes: the producer's granularity decides, and the consumer's only when the producer gives AnyGranularity.
//
// In place. A pump whose output is never longer than the input it has read may write over that input
// (GetInPlaceBlock). The output pointer is then at or below the input pointer.
//
// Finishing. Process is called again and again while it answers CallAgain, so that answer needs progress. A pump has
// finished for the run
//   - when Process answers Finished, which is the only way for a source;
//   - when all its consumers have finished; its unread input is dropped;
//   - when all its producers have finished, its input is empty, and Process answered NothingMore without moving a byte
//     although each output had room for its minimum.
// So a pump that holds data back looks at HasProducerFinished, and input that is never consumed stalls the run.
class CPump : public CObject, public CTree<CPump> {
public:
    static constexpr int MaxPorts = 8;
    static constexpr int MaxAlignment = 4;

    // As a port's granularity: the other end decides. In a request: the section's alignment.
    static constexpr int AnyGranularity = 0;

    virtual void Connect(int port, PortDirection direction, const CPumpLink& link);

    // Called once in a run, before the first Process.
    virtual void Start() { }

    virtual ProcessResult Process() { return ProcessResult::NothingMore; }

    // Called after a run that ended complete, and then End after every run, also when Start was never reached. A pump
    // that lies in two pipes gets both calls twice.
    virtual void OnComplete() { }
    virtual void End() { }

    bool IsFinished() const { return m_isFinished; }
    bool IsPortConnected(int port, PortDirection direction) const { return GetPortSection(port, direction) != nullptr; }
    CSection* GetPortSection(int port, PortDirection direction) const { return Port(port, direction).Section; }
    CPump& InputPump(int port) const;
    CPump& OutputPump(int port) const;

    const CPump& GetRoot() const;
    bool IsNestedIn(const CPump& ancestor) const;

protected:
    struct CPortNeeds {
        int64_t Minimum = 1;
        int Granularity = 1;
    };

    struct CInPlaceBlock {
        std::span<const uint8_t> Input;
        uint8_t* Output;
    };

    // For constructors. A port that is not described has minimum 1 and granularity 1.
    void SetInput(int port, CPortNeeds needs) { Port(port, PortDirection::Input).Needs = needs; }
    void SetOutput(int port, CPortNeeds needs) { Port(port, PortDirection::Output).Needs = needs; }
    void SetGranularity(int port, PortDirection direction, int granularity);

    // For an expanding pump: its input section gets that many times less of the pipe than its output section.
    void SetRatio(int ratio);

    // Input 0 and output 0 share one window of the pipe, and the output in place is not held to its quota.
    void SetInPlace() { m_isInPlace = true; }

    // The bytes waiting on an input, in whole units.
    int InputData(int port, int granularity = AnyGranularity);

    // Room on an output: at most what is wanted, in whole units. Both are multiples of the section's alignment.
    int OutputSpace(int port, int64_t wanted, int granularity = AnyGranularity);

    // The same for output 0, when it is written over input 0. It moves no data.
    int OutputSpaceInPlace(int64_t wanted, int granularity = AnyGranularity);

    const uint8_t* InputPtr(int port) const;
    uint8_t* OutputPtr(int port) const;

    // The counts are multiples of the section's alignment.
    void Consume(int port, int64_t bytes);
    void Commit(int port, int64_t bytes);

    // InputData with its pointer.
    std::span<const uint8_t> GetInputBlock(int port, int granularity = AnyGranularity);

    // OutputSpace with its pointer.
    std::span<uint8_t> GetOutputBlock(int port, int64_t wanted, int granularity = AnyGranularity);

    // Grants as many whole units of input 0 as output 0 may take in place.
    CInPlaceBlock GetInPlaceBlock(int granularity = AnyGranularity);

    // Hands on the first bytes of a block granted in place as they are. They are copied only when the output lags.
    void PassOn(int64_t bytes);

    // No more will arrive on that input, though some may still be waiting there.
    bool HasProducerFinished(int port = 0) const { return InputPump(port).IsFinished(); }

    // No one wants this pump's output any more.
    bool HaveConsumersFinished() const;

    // Known from Start on.
    int GetAlignment(int port, PortDirection direction) const;

private:
    friend class CPipe;
    friend class CSection;

    struct CPort {
        CSection* Section = nullptr;
        CPortNeeds Needs;
    };

    // What the trace shows of port 0.
    struct CPortLevels {
        int64_t InputData = 0;
        int64_t OutputData = 0;
        int64_t OutputSpace = 0;
    };

    using CPorts = std::array<CPort, MaxPorts>;
    using CDataCounts = std::array<int64_t, 2 * MaxPorts>;

    CPort& Port(int port, PortDirection direction);
    const CPort& Port(int port, PortDirection direction) const;
    CSection& Section(int port, PortDirection direction) const;

    void StartOnce();
    bool IsWaitingForProducer() const;
    void PumpStep(bool isTraced);
    PumpState RunProcess();
    bool FinishTest() const;
    PumpState Finish();
    CDataCounts GetDataCounts() const;
    static void ForEachSection(const CPorts& ports, void (CSection::*operation)());

    CPortLevels GetPortLevels() const;
    std::string TraceName() const;
    void TraceStep(const CPortLevels& before) const;

    CPorts m_inputs;
    CPorts m_outputs;
    int m_ratio = 1;
    bool m_isInPlace = false;
    PumpState m_state = PumpState::Null;
    bool m_isStarted = false;
    bool m_isFinished = false;
};
