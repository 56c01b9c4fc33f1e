#include "ExpandPump.h"

#include "Arithmetic.h"

CExpandPump::CExpandPump(int leftBytes, int rightBytes, int lineBytes, uint8_t fill)
    : m_leftBytes(leftBytes)
    , m_rightBytes(rightBytes)
    , m_lineBytes(lineBytes)
    , m_fill(fill)
{
    const int64_t outputLineBytes = int64_t{leftBytes} + lineBytes + rightBytes;
    Assert(leftBytes >= 0 && rightBytes >= 0 && lineBytes >= 1 && std::in_range<int>(outputLineBytes));
    m_outputLineBytes = static_cast<int>(outputLineBytes);

    SetRatio(CeilDiv(m_outputLineBytes, lineBytes));
    SetInput(0, {.Minimum = lineBytes});
    SetOutput(0, {.Minimum = outputLineBytes});
}

ProcessResult CExpandPump::Process()
{
    const int64_t waitingLines = InputData(0, m_lineBytes) / m_lineBytes;
    const int lineCount = OutputSpace(0, waitingLines * m_outputLineBytes, m_outputLineBytes) / m_outputLineBytes;
    if (lineCount == 0)
        return ProcessResult::NothingMore;

    const uint8_t* input = InputPtr(0);
    uint8_t* output = OutputPtr(0);
    for (int i = 0; i < lineCount; ++i, input += m_lineBytes) {
        output = std::fill_n(output, m_leftBytes, m_fill);
        output = std::copy_n(input, m_lineBytes, output);
        output = std::fill_n(output, m_rightBytes, m_fill);
    }
    Consume(0, lineCount * m_lineBytes);
    Commit(0, lineCount * m_outputLineBytes);
    return ProcessResult::CallAgain;
}
