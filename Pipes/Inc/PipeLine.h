#pragma once

#include "Pipe.h"

enum class RunResult {
    Stalled = 0,  // no pump could go on, and not all had finished
    Complete = 1, // all pumps finished, or one broke the run off
    Aborted = 2,
};

// In the order in which they are stepped.
using CPipeList = CList<CPipe>;

// The root of a pipeline: it owns the pipes and the pumps, and runs them on the caller's thread. Whatever its pumps
// borrow (a file, a buffer) must outlive it.
class CPipeLine : public CPump {
public:
    ~CPipeLine() override;

    CPipe& AddPipe(int capacity);
    bool HasPipes() const { return !m_pipes.IsEmpty(); }

    // Writes every pass and every step of a pump to the debugger output.
    void SetTrace(bool isTraced) { m_isTraced = isTraced; }

    // Steps the pipes in passes until nothing moves any more. Each pipe needs two pumps at least. However the run ends,
    // every pump is ended; an exception is passed on after that.
    RunResult Run();

private:
    friend class CPipe;

    RunResult RunAndComplete();
    RunResult RunPasses();
    PumpState RunPass();
    bool HasProgressed() const;
    std::exception_ptr EndAll() noexcept;

    CPipeList m_pipes; // owned
    bool m_isTraced = false;
};
