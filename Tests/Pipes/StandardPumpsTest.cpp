#include "StandardPumps.h"
#include "AlignBmpPump.h"
#include "CompoundPump.h"
#include "FilePumps.h"
#include "GuillotinePump.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

// Passes bytes on in place between sections of the given alignments.
class CAlignedPump : public CTransferPump {
public:
    CAlignedPump(int inputUnit, int outputUnit)
    {
        SetInput(0, {5, inputUnit});
        SetOutput(0, {3, outputUnit});
    }
};

const Bytes Input = RandomBytes(6000, 1);

TEST(GuillotinePump, KeepsOneSliceOfEveryPeriod)
{
    for (const auto& slice :
         {std::array{0, 3, 4}, {1, 2, 2}, {2, 2, 5}, {0, 7, 7}, {40, 333, 500}, {5990, 7000, 9000}}) {
        const auto [begin, end, period] = slice;
        Bytes expected;
        for (int i = 0; i < std::ssize(Input); ++i) {
            if (i % period >= begin && i % period < end)
                expected.push_back(Input[i]);
        }
        const auto makePump = [&] { return std::make_unique<CGuillotinePump>(slice[0], slice[1], slice[2]); };
        EXPECT_EQ(RunInEveryPipe(makePump, Input), expected) << "period " << period;
    }
}

TEST(AlignBmpPump, PadsEveryRowTheLastIncluded)
{
    for (const int rowBytes : {1, 2, 5, 8, 375}) {
        Bytes expected;
        for (auto row = Input.begin(); row != Input.end(); row += rowBytes) {
            expected.insert(expected.end(), row, row + rowBytes);
            expected.resize(RoundUp(std::ssize(expected), 4));
        }
        EXPECT_EQ(RunInEveryPipe([&] { return std::make_unique<CAlignBmpPump>(rowBytes, 4); }, Input), expected);
    }
}

TEST(InvertPump, ComplementsEveryByte)
{
    Bytes expected = Input;
    for (uint8_t& byte : expected)
        byte = 255 - byte;
    EXPECT_EQ(RunInEveryPipe([] { return std::make_unique<CInvertPump>(); }, Input), expected);
}

TEST(TransferPump, BytesArriveIntactBetweenSectionsOfDifferentAlignments)
{
    const auto makeChain = [] {
        auto chain = std::make_unique<CCompoundPump>();
        chain->Emplace<CAlignedPump>(1, 4);
        chain->Emplace<CAlignedPump>(4, 1);
        chain->Emplace<CGuillotinePump>(0, 1, 1);
        chain->Emplace<CAlignedPump>(1, 6);
        chain->Emplace<CAlignedPump>(2, 12);
        return chain;
    };
    EXPECT_EQ(RunInEveryPipe(makeChain, Input), Input);
}

TEST(BranchPump, FeedsEveryOutputWhicheverPipeComesFirst)
{
    for (const int capacity : {0, 50, 0x80000}) {
        std::array<Bytes, 3> outputs;
        CPipeLine pipeLine;
        CPipe& early = pipeLine.AddPipe(capacity);
        CPipe& main = pipeLine.AddPipe(1000);
        main.Emplace<CBytesSourcePump>(Input, 333);
        CPump& branch = main.Emplace<CBranchPump>();
        main.Emplace<CBytesSinkPump>(outputs[0]);
        early.Append(branch, 1).Emplace<CBytesSinkPump>(outputs[1]);
        pipeLine.AddPipe(capacity).Append(branch, 7)
            << std::make_unique<CAlignedPump>(4, 4) << std::make_unique<CBytesSinkPump>(outputs[2]);
        ASSERT_EQ(pipeLine.Run(), RunResult::Complete);
        for (const Bytes& output : outputs)
            EXPECT_EQ(output, Input);
    }
}

TEST(FromBufferPump, DeliversItsBytes)
{
    const Bytes bytes = RandomBytes(1001, 1);
    EXPECT_EQ(RunSourceInEveryPipe([&] { return std::make_unique<CFromBufferPump>(CArray<uint8_t>(bytes)); }), bytes);
}

TEST(FromBufferPump, DeliversTheCallersBytesInAnyUnitAndNoneAtOnce)
{
    const Bytes rows(Input.begin(), Input.begin() + 4 * 1001);
    for (const int granularity : {CPump::AnyGranularity, 1, 4, 7, 1001}) {
        const auto makePump = [&] { return std::make_unique<CFromBufferPump>(std::span(rows), granularity); };
        EXPECT_EQ(RunSourceInEveryPipe(makePump), rows) << granularity;
    }
    EXPECT_EQ(RunSource(std::make_unique<CFromBufferPump>(std::span<const uint8_t>())), Bytes());
}

TEST(ToBufPump, EndsTheRunWhenItsBufferIsFull)
{
    Bytes buffer(100);
    RunSink(std::make_unique<CToBufPump>(buffer), Input, {.Capacity = 0});
    EXPECT_EQ(buffer, Bytes(Input.begin(), Input.begin() + 100));
}

TEST(FilePumps, ReadAndWriteTheirRangesAlone)
{
    const CScratchFolder folder;
    const CUnicodeString name = folder.Write("file", Input);
    const auto read = [&](CFileRange range) {
        return RunSourceInEveryPipe([&] { return std::make_unique<CReadPump>(name, range); });
    };
    EXPECT_EQ(read({10, 1000}), Bytes(Input.begin() + 10, Input.begin() + 1000));
    EXPECT_EQ(read({5000, 9000}), Bytes(Input.begin() + 5000, Input.end()));

    RunSink(std::make_unique<CWritePump>(name, FileMode::Write, CFileRange{3, 13}), Bytes(16, 0));
    Bytes expected = Input;
    std::fill_n(expected.begin() + 3, 10, 0);
    EXPECT_EQ(folder.Read("file"), expected);
}

TEST(FilePumps, AFileThatEndsWithinAUnitStallsTheRun)
{
    const CScratchFolder folder;
    Bytes output;
    CPipeLine pipeLine;
    pipeLine.AddPipe(1000) << std::make_unique<CReadPump>(folder.Write("file", Bytes(10, 1)))
                           << std::make_unique<CAlignedPump>(4, 4) << std::make_unique<CBytesSinkPump>(output);
    EXPECT_EQ(pipeLine.Run(), RunResult::Stalled);
    EXPECT_EQ(output, Bytes(8, 1));
}

} // namespace
