/*
 * Runs a pump under test in a pipeline of one pipe, fed from a byte vector and drained into
 * another. Each of the run functions puts the missing ends around the given pump and hands them to
 * Run, which turns an incomplete run into an exception. The two functions for every pipe repeat
 * this with other shapes, to show that the output does not depend on how the bytes are divided.
 */
#include "PumpRuns.h"

#include <gtest/gtest.h>

namespace {

constexpr CPipeShape SmallestPipe{.Capacity = 0};

// The piece grows with the input, so that a large page still takes few passes.
CPipeShape OddPieces(size_t inputBytes)
{
    // The division comes first, so the piece is an even number plus 7 and thus odd: 9 bytes for an
    // input of 1000, 2007 for a million.
    return {.Capacity = 1000, .PieceBytes = static_cast<int>(inputBytes / 1000 * 2 + 7)};
}

void Run(std::unique_ptr<CPump> source, std::unique_ptr<CPump> pump, std::unique_ptr<CPump> sink, CPipeShape shape)
{
    CPipeLine pipeLine;
    pipeLine.AddPipe(shape.Capacity) << std::move(source) << std::move(pump) << std::move(sink);
    const RunResult result = pipeLine.Run();
    // Throwing keeps a caller from comparing the partial output of a run that stopped early.
    if (result != RunResult::Complete) {
        throw std::runtime_error((result == RunResult::Stalled ? "Stalled in a pipe of " : "Aborted in a pipe of ")
                                 + std::to_string(shape.Capacity) + " bytes.");
    }
}

} // namespace

CBytesSourcePump::CBytesSourcePump(Bytes bytes, int pieceBytes)
    : m_bytes(std::move(bytes))
    , m_pieceBytes(pieceBytes)
{
    SetGranularity(0, PortDirection::Output, AnyGranularity);
}

ProcessResult CBytesSourcePump::Process()
{
    // The sum is done in 64 bits because the default piece is the largest int, which could not be
    // rounded up within an int. A piece of 7 with an alignment of 4 becomes 8.
    const int64_t piece = RoundUp(int64_t{m_pieceBytes}, GetAlignment(0, PortDirection::Output));
    const auto output = GetOutputBlock(0, std::min<int64_t>(piece, m_bytes.size() - m_position));
    // The size of the block decides how much is copied. Empty input copies nothing and finishes in
    // the first pass.
    std::copy_n(m_bytes.begin() + m_position, output.size(), output.begin());
    m_position += output.size();
    Commit(0, output.size());
    return m_position == m_bytes.size() ? ProcessResult::Finished : ProcessResult::NothingMore;
}

// The pump keeps a reference, so the caller's bytes must outlive it.
CBytesSinkPump::CBytesSinkPump(Bytes& bytes)
    : m_bytes(bytes)
{
    SetGranularity(0, PortDirection::Input, AnyGranularity);
}

ProcessResult CBytesSinkPump::Process()
{
    const auto input = GetInputBlock(0);
    m_bytes.insert(m_bytes.end(), input.begin(), input.end());
    Consume(0, input.size());
    // The sink does not announce an end itself; the source does that by returning Finished.
    return ProcessResult::NothingMore;
}

Bytes RunPump(std::unique_ptr<CPump> pump, const Bytes& input, CPipeShape shape)
{
    Bytes output;
    Run(std::make_unique<CBytesSourcePump>(input, shape.PieceBytes), std::move(pump),
        std::make_unique<CBytesSinkPump>(output), shape);
    return output;
}

Bytes RunSource(std::unique_ptr<CPump> source, CPipeShape shape)
{
    Bytes output;
    Run(std::move(source), nullptr, std::make_unique<CBytesSinkPump>(output), shape);
    return output;
}

void RunSink(std::unique_ptr<CPump> sink, const Bytes& input, CPipeShape shape)
{
    Run(std::make_unique<CBytesSourcePump>(input, shape.PieceBytes), nullptr, std::move(sink), shape);
}

Bytes RunInEveryPipe(const CPumpMaker& makePump, const Bytes& input)
{
    // A run takes ownership of its pump, so each one needs a new pump from the maker. Comparing
    // within EXPECT_TRUE keeps whole byte vectors out of the failure message.
    Bytes output = RunPump(makePump(), input);
    EXPECT_TRUE(RunPump(makePump(), input, SmallestPipe) == output) << "The smallest pipe gives other bytes.";
    EXPECT_TRUE(RunPump(makePump(), input, OddPieces(input.size())) == output) << "Odd pieces give other bytes.";
    return output;
}

Bytes RunSourceInEveryPipe(const CPumpMaker& makeSource)
{
    // There is no run with odd pieces, as a source has no input to divide.
    Bytes output = RunSource(makeSource());
    EXPECT_TRUE(RunSource(makeSource(), SmallestPipe) == output) << "The smallest pipe gives other bytes.";
    return output;
}
