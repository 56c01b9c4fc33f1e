#include "PipeLine.h"

#include "SystemServices.h"

namespace {

// Shows the wait cursor from the moment that the work has become long.
class CDelayedWaitCursor {
public:
    CDelayedWaitCursor() = default;
    CDelayedWaitCursor(const CDelayedWaitCursor&) = delete;
    CDelayedWaitCursor& operator=(const CDelayedWaitCursor&) = delete;

    ~CDelayedWaitCursor()
    {
        if (m_isShown)
            SetCursor(m_previousCursor);
    }

    void Update()
    {
        if (m_isShown || GetTickCount() - m_startTicks <= DelayMilliseconds)
            return;
        m_previousCursor = SetCursor(Cursor::Wait);
        m_isShown = true;
    }

private:
    static constexpr uint32_t DelayMilliseconds = 3000;

    uint32_t m_startTicks = GetTickCount();
    bool m_isShown = false;
    Cursor m_previousCursor = Cursor::Arrow;
};

} // namespace

CPipeLine::~CPipeLine()
{
    while (HasPipes())
        delete m_pipes.First();
}

CPipe& CPipeLine::AddPipe(int capacity)
{
    m_pipes.AddLast(*new CPipe(*this, capacity));
    return *m_pipes.Last();
}

RunResult CPipeLine::Run()
{
    RunResult result = RunResult::Stalled;
    try {
        result = RunAndComplete();
    } catch (...) {
        EndAll();
        throw;
    }
    if (const std::exception_ptr failure = EndAll())
        std::rethrow_exception(failure);
    return result;
}

RunResult CPipeLine::RunAndComplete()
{
    for (CPipe& pipe : m_pipes)
        pipe.AllocBuffer();
    for (CPipe& pipe : m_pipes)
        pipe.StartPumps();

    const RunResult result = RunPasses();
    if (result == RunResult::Complete) {
        for (CPipe& pipe : m_pipes)
            pipe.CompletePumps();
    }
    return result;
}

RunResult CPipeLine::RunPasses()
{
    // Stuck pipes that earn their grace in turns would keep the state Ok for ever. After one round all have had it.
    PumpState state = PumpState::Ok;
    int idlePasses = 0;
    for (CDelayedWaitCursor cursor; state == PumpState::Ok && idlePasses <= CPipe::GraceSteps; cursor.Update()) {
        state = RunPass();
        idlePasses = HasProgressed() ? 0 : idlePasses + 1;
    }

    if (state == PumpState::Complete || state == PumpState::Break)
        return RunResult::Complete;
    if (state == PumpState::Abort)
        return RunResult::Aborted;

    // One more step, so that a trace ends with the picture of the stall.
    for (CPipe& pipe : m_pipes)
        pipe.Reset();
    for (CPipe& pipe : m_pipes)
        pipe.Step(m_isTraced);
    return RunResult::Stalled;
}

// A pipe that must wait for another goes to the end of the list, which so comes into an order that needs no waiting.
PumpState CPipeLine::RunPass()
{
    if (m_isTraced)
        Trace("\r\n\r\n");
    int pipeCount = 0;
    for (CPipe& pipe : m_pipes) {
        pipe.Reset();
        ++pipeCount;
    }

    PumpState state = PumpState::Null;
    int idleSteps = 0;
    for (CPipe* next = m_pipes.First(); next != nullptr && state < PumpState::Break;) {
        CPipe& pipe = *std::exchange(next, next->Next());
        const int firstPump = pipe.m_nextPump;
        const bool mustWait = pipe.Step(m_isTraced) == CPipe::StepResult::MustWait;
        if (mustWait)
            m_pipes.AddLast(pipe);
        state = std::max(state, pipe.m_state);

        // Pipes that all wait for each other would be stepped for ever.
        idleSteps = mustWait && pipe.m_nextPump == firstPump ? idleSteps + 1 : 0;
        Assert(idleSteps < pipeCount);
    }
    return state;
}

bool CPipeLine::HasProgressed() const
{
    for (const CPipe& pipe : m_pipes) {
        if (pipe.HasProgressed())
            return true;
    }
    return false;
}

// Returns the first failure, after every pump has been ended all the same.
std::exception_ptr CPipeLine::EndAll() noexcept
{
    std::exception_ptr firstFailure;
    for (CPipe& pipe : m_pipes)
        pipe.EndPumps(firstFailure);
    return firstFailure;
}
