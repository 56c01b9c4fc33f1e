#include "UnitConvertPump.h"

#include "Arithmetic.h"

CUnitConvertPump::CUnitConvertPump(int inputUnitBytes, int outputUnitBytes)
    : m_inputUnitBytes(inputUnitBytes)
    , m_outputUnitBytes(outputUnitBytes)
{
    Assert(inputUnitBytes > 0 && outputUnitBytes > 0);
    SetInput(0, {.Minimum = inputUnitBytes});
    SetOutput(0, {.Minimum = outputUnitBytes});
    SetRatio(CeilDiv(outputUnitBytes, inputUnitBytes));
}

ProcessResult CUnitConvertPump::Process()
{
    const int64_t wanted = int64_t{InputData(0) / m_inputUnitBytes} * m_outputUnitBytes;
    const int outputBytes = m_outputUnitBytes > m_inputUnitBytes ? OutputSpace(0, wanted, m_outputUnitBytes)
                                                                 : OutputSpaceInPlace(wanted, m_outputUnitBytes);
    if (outputBytes == 0)
        return ProcessResult::NothingMore;

    const int inputBytes = outputBytes / m_outputUnitBytes * m_inputUnitBytes;
    Convert({InputPtr(0), static_cast<size_t>(inputBytes)}, OutputPtr(0));
    Consume(0, inputBytes);
    Commit(0, outputBytes);
    return ProcessResult::CallAgain;
}
