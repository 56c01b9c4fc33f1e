#include "ColorPumps.h"
#include "GrayPumps.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

constexpr int WordBytes = CPump::MaxAlignment;

// Its packed rows have an odd number of bytes, and its rows of grey are larger than a small pipe.
constexpr int RowWidth = 4001;

// Counts in words, as a producer of run-length lines does, so that the pipe counts the bytes after it in words.
class CWordSourcePump : public CBytesSourcePump {
public:
    CWordSourcePump(Bytes bytes, int pieceBytes)
        : CBytesSourcePump(std::move(bytes), pieceBytes)
    {
        SetGranularity(0, PortDirection::Output, WordBytes);
    }
};

Bytes RunAfterWords(std::unique_ptr<CPump> pump, const Bytes& input, CPipeShape shape)
{
    Bytes output;
    CPipeLine pipeLine;
    pipeLine.AddPipe(shape.Capacity) << std::make_unique<CWordSourcePump>(input, shape.PieceBytes) << std::move(pump)
                                     << std::make_unique<CBytesSinkPump>(output);
    EXPECT_EQ(pipeLine.Run(), RunResult::Complete) << "in a pipe of " << shape.Capacity << " bytes";
    return output;
}

} // namespace

// Pixels of three bytes, and rows of an odd length, straddle the words: a pump takes as many units as fill whole words,
// also where the pipe has room for less than a row.
TEST(UnitConvertPump, TakesWholeWordsFromAProducerThatCountsInWords)
{
    const struct {
        const char* Name;
        CPumpMaker Make;
        int UnitBytes;
        int Units;
    } cases[] = {
        {"in place", [] { return std::make_unique<CRGBToYCCPump>(); }, ColorPixelBytes, 4000},
        {"smaller", [] { return std::make_unique<CYCCToGrayPump>(); }, ColorPixelBytes, 4000},
        {"larger", [] { return std::make_unique<CGrayToYCCPump>(); }, 1, 4000},
        {"rows larger than the pipe", [] { return std::make_unique<CUnpackGray>(RowWidth, 1); },
         PackedRowBytes(RowWidth, 1), 8},
    };
    const CPipeShape shapes[] = {{.Capacity = 0}, {.Capacity = 1000, .PieceBytes = 100}, {.PieceBytes = 1000}};
    for (const auto& [name, make, unitBytes, units] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(units * unitBytes % WordBytes, 0);
        ASSERT_NE(std::gcd(unitBytes, WordBytes), WordBytes);
        const Bytes input = RandomBytes(size_t(units) * unitBytes, 1);
        const Bytes expected = RunPump(make(), input);
        for (const CPipeShape& shape : shapes)
            EXPECT_EQ(RunAfterWords(make(), input, shape), expected);
    }
}
