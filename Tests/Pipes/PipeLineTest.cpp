#include "CompoundPump.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "StandardPumps.h"
#include "SystemServices.h"

#include <gmock/gmock.h>
#include <thread>

using testing::ElementsAre;

namespace {

// Does what its test says in Process, and notes the other calls.
class CScriptedPump : public CPump {
public:
    using CScript = std::function<ProcessResult(CScriptedPump&)>;

    CScriptedPump(std::string& calls, CScript script)
        : m_calls(calls)
        , m_script(std::move(script))
    {
    }

    void Start() override { m_calls += "Start "; }
    ProcessResult Process() override { return m_script(*this); }
    void OnComplete() override { m_calls += "OnComplete "; }

    void End() override
    {
        m_calls += "End ";
        if (FailsAtEnd)
            GenCheck(NORESOURCE);
    }

    using CPump::Commit, CPump::Consume, CPump::GetInPlaceBlock, CPump::InputData, CPump::OutputSpace, CPump::PassOn,
        CPump::SetInput, CPump::SetOutput;

    bool FailsAtEnd = false;

private:
    std::string& m_calls;
    CScript m_script;
};

ProcessResult Drain(CScriptedPump& pump)
{
    pump.Consume(0, pump.InputData(0));
    return ProcessResult::NothingMore;
}

ProcessResult Forward(CScriptedPump& pump)
{
    pump.PassOn(std::ssize(pump.GetInPlaceBlock().Input));
    return ProcessResult::NothingMore;
}

CScriptedPump::CScript Answer(ProcessResult result)
{
    return [result](CScriptedPump&) { return result; };
}

class PipeLine : public testing::Test {
protected:
    CScriptedPump& Add(CScriptedPump::CScript script)
    {
        return m_pipe.Emplace<CScriptedPump>(m_calls, std::move(script));
    }
    void AddSource(int bytes) { m_pipe.Emplace<CBytesSourcePump>(Bytes(bytes)); }

    std::string m_calls;
    CPipeLine m_pipeLine;
    CPipe& m_pipe = m_pipeLine.AddPipe(300);
};

TEST(PipeLineRun, EndsAsItsPumpsSay)
{
    const std::tuple<CScriptedPump::CScript, RunResult, const char*> cases[] = {
        {Drain, RunResult::Complete, "Start OnComplete End "},
        {Answer(ProcessResult::Finished), RunResult::Complete, "Start OnComplete End "},
        {Answer(ProcessResult::Break), RunResult::Complete, "Start OnComplete End "},
        {Answer(ProcessResult::Abort), RunResult::Aborted, "Start End "},
        {Answer(ProcessResult::NothingMore), RunResult::Stalled, "Start End "},
    };
    const CHeapStatistics before = GetHeapStatistics();
    for (const auto& [script, result, expectedCalls] : cases) {
        std::string calls;
        CPipeLine pipeLine;
        pipeLine.AddPipe(100) << std::make_unique<CBytesSourcePump>(Bytes(1000)) << std::make_unique<CTransferPump>()
                              << std::make_unique<CScriptedPump>(calls, script);
        EXPECT_EQ(pipeLine.Run(), result);
        EXPECT_EQ(calls, expectedCalls);
    }
    EXPECT_EQ(GetHeapStatistics(), before);
}

TEST_F(PipeLine, AnExceptionIsPassedOnAfterEveryPumpWasEnded)
{
    AddSource(10);
    Add([](CScriptedPump&) -> ProcessResult { GenCheck(ERR_DIVIDE_ZERO); }).FailsAtEnd = true;
    Add(Drain);
    EXPECT_EQ(ErrorKeyOf([&] { m_pipeLine.Run(); }), "ERR_DIVIDE_ZERO");
    EXPECT_EQ(m_calls, "Start Start End End ");
}

TEST_F(PipeLine, AFailureAtTheEndIsHeldBackUntilTheOthersHaveEnded)
{
    AddSource(10);
    Add(Forward).FailsAtEnd = true;
    Add(Drain);
    EXPECT_EQ(ErrorKeyOf([&] { m_pipeLine.Run(); }), "NORESOURCE");
    EXPECT_EQ(m_calls, "Start Start OnComplete OnComplete End End ");
}

TEST_F(PipeLine, GraceLiftsTheQuotaForAPumpThatNeedsMoreThanItSaid)
{
    AddSource(250);
    std::vector<int> seen;
    Add([&](CScriptedPump& pump) {
        seen.push_back(pump.InputData(0));
        return seen.back() == 250 ? ProcessResult::Finished : ProcessResult::NothingMore;
    });
    EXPECT_EQ(m_pipeLine.Run(), RunResult::Complete);
    EXPECT_THAT(seen, ElementsAre(200, 200, 250));
}

TEST(PipeLineRun, StallsAlthoughItsPipesTakeTurnsAtTheirGrace)
{
    constexpr int MaxSteps = 100;
    std::string calls;
    CPipeLine pipeLine;
    for (const int busySteps : {1, 2, 3}) {
        const auto trickle = [busySteps, step = 0](CScriptedPump& pump) mutable {
            if (++step <= busySteps)
                pump.Commit(0, pump.OutputSpace(0, 1));
            return step < MaxSteps ? ProcessResult::NothingMore : ProcessResult::Abort;
        };
        pipeLine.AddPipe(100) << std::make_unique<CScriptedPump>(calls, trickle) << std::make_unique<CNullPump>();
    }
    EXPECT_EQ(pipeLine.Run(), RunResult::Stalled);
}

TEST_F(PipeLine, UsingMoreThanWasGrantedIsAnAssertion)
{
    Add([](CScriptedPump& pump) {
        pump.Commit(0, pump.OutputSpace(0, 10) + 1);
        return ProcessResult::Finished;
    });
    Add(Drain);
    EXPECT_EQ(ErrorKeyOf([&] { m_pipeLine.Run(); }), "ERR_ASSERTION");
}

TEST_F(PipeLine, MinimumBlocksBeyondAnyBufferAreOutOfMemory)
{
    Add(Answer(ProcessResult::Finished)).SetOutput(0, {.Minimum = INT32_MAX});
    Add(Drain).SetInput(0, {.Minimum = INT32_MAX});
    EXPECT_EQ(ErrorKeyOf([&] { m_pipeLine.Run(); }), "ERR_ALLOC");
    EXPECT_EQ(m_calls, "End End ");
}

TEST_F(PipeLine, PipesThatWaitForEachOtherAreAnAssertion)
{
    AddSource(10);
    CPump& first = Add(Forward);
    CPump& second = Add(Drain);
    m_pipeLine.AddPipe(100).Append(second, 1).AttachInput(1, first);
    EXPECT_EQ(ErrorKeyOf([&] { m_pipeLine.Run(); }), "ERR_ASSERTION");
}

TEST_F(PipeLine, CompoundPumpsChainTheirChildrenInEveryPosition)
{
    std::string order;
    const auto step = [&](char name, CScriptedPump::CScript script) {
        return std::make_unique<CScriptedPump>(m_calls, [&order, name, script](CScriptedPump& pump) {
            order += name;
            return script(pump);
        });
    };
    const auto pair = [](std::unique_ptr<CPump> first, std::unique_ptr<CPump> second) {
        auto compound = std::make_unique<CCompoundPump>();
        compound->AddChild(std::move(first)).AddChild(nullptr).AddChild(std::move(second));
        return compound;
    };
    m_pipe << pair(pair(step('a', Answer(ProcessResult::Finished)), step('b', Forward)),
                   pair(step('c', Forward), step('d', Forward)))
           << nullptr << pair(pair(step('e', Forward), nullptr), step('f', Forward))
           << pair(step('g', Forward), pair(step('h', Forward), step('i', Drain)));
    EXPECT_EQ(m_pipeLine.Run(), RunResult::Complete);
    EXPECT_EQ(order, "abcdefghi");
}

TEST_F(PipeLine, TheTraceShowsEveryStep)
{
    const CDebugOutput output;
    AddSource(10);
    auto compound = std::make_unique<CCompoundPump>();
    compound->Emplace<CNullPump>();
    m_pipe << std::move(compound);
    m_pipeLine.SetTrace(true);
    m_pipeLine.Run();
    EXPECT_THAT(output.Text(), testing::StartsWith("\r\n\r\n"
                                                   "CBytesSourcePump                \t\t\t\tOk\r\n"
                                                   "\tOutput:\t\tdata = 0, 10; space = 200, 190\r\n"
                                                   "CCompoundPump::CNullPump        \t\t\t\tOk\r\n"
                                                   "\tInput:\t\tdata = 10, 0\r\n"
                                                   "\r\n\r\n"
                                                   "CBytesSourcePump                \t\t\t\tComplete\r\n"));
}

TEST_F(PipeLine, ALongRunShowsTheWaitCursorUntilItEnds)
{
    std::vector<Cursor> cursors;
    SetCursorObserver([&](Cursor cursor) { cursors.push_back(cursor); });
    AddSource(10);
    Add([](CScriptedPump&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3010));
        return ProcessResult::Finished;
    });
    m_pipeLine.Run();
    SetCursorObserver({});
    EXPECT_THAT(cursors, ElementsAre(Cursor::Wait, Cursor::Arrow));
}

} // namespace
