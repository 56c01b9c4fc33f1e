#include "UnitConvertPump.h"

#include "Arithmetic.h"

#include <numeric>

namespace {

// The fewest units whose bytes fill whole words of the alignment.
int64_t UnitsPerWord(int unitBytes, int alignment)
{
    return alignment / std::gcd(unitBytes, alignment);
}

// The fewest units that may move at once: a section counts in whole words of its alignment, on both sides, and the
// producer's alignment need not divide a unit. The units of a block of MaxAlignment are a multiple of those of any.
int64_t BlockUnits(int inputUnitBytes, int inputAlignment, int outputUnitBytes, int outputAlignment)
{
    return std::lcm(UnitsPerWord(inputUnitBytes, inputAlignment), UnitsPerWord(outputUnitBytes, outputAlignment));
}

} // namespace

CUnitConvertPump::CUnitConvertPump(int inputUnitBytes, int outputUnitBytes)
    : m_inputUnitBytes(inputUnitBytes)
    , m_outputUnitBytes(outputUnitBytes)
{
    Assert(inputUnitBytes > 0 && outputUnitBytes > 0);
    const int64_t units = BlockUnits(inputUnitBytes, MaxAlignment, outputUnitBytes, MaxAlignment);
    Assert(units * std::max(inputUnitBytes, outputUnitBytes) <= std::numeric_limits<int>::max());
    SetInput(0, {.Minimum = units * inputUnitBytes});
    SetOutput(0, {.Minimum = units * outputUnitBytes});
    SetRatio(CeilDiv(outputUnitBytes, inputUnitBytes));
}

ProcessResult CUnitConvertPump::Process()
{
    using enum PortDirection;
    const int64_t units =
        BlockUnits(m_inputUnitBytes, GetAlignment(0, Input), m_outputUnitBytes, GetAlignment(0, Output));
    const auto inputBlockBytes = static_cast<int>(units * m_inputUnitBytes);
    const auto outputBlockBytes = static_cast<int>(units * m_outputUnitBytes);

    const int64_t wanted = int64_t{InputData(0, inputBlockBytes) / inputBlockBytes} * outputBlockBytes;
    const int outputBytes = m_outputUnitBytes > m_inputUnitBytes ? OutputSpace(0, wanted, outputBlockBytes)
                                                                 : OutputSpaceInPlace(wanted, outputBlockBytes);
    if (outputBytes == 0)
        return ProcessResult::NothingMore;

    const int64_t inputBytes = int64_t{outputBytes / outputBlockBytes} * inputBlockBytes;
    Convert({InputPtr(0), static_cast<size_t>(inputBytes)}, OutputPtr(0));
    Consume(0, inputBytes);
    Commit(0, outputBytes);
    return ProcessResult::CallAgain;
}
