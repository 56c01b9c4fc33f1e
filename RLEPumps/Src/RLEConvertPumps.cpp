/*
 * Converts between lines and packed rows, in each call as many as are waiting complete and as the
 * output has room for. Towards rows, the output size is exact and the input has to be counted line
 * by line. Towards lines it is the other way round: rows are counted by division, and each is
 * given room for the longest line.
 */
#include "RLEConvertPumps.h"

#include "Arithmetic.h"

namespace {

// The rows of a typical page take about that many times the room of its run-length lines.
constexpr int RowsToLinesRatio = 2;

} // namespace

CRLEToBitmapPump::CRLEToBitmapPump(int width, BitmapPolarity polarity)
    : m_format{width, polarity}
    , m_rowBytes(PackedRowBytes(width, 1))
{
    Assert(IsValidRLESize(width));
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {.Minimum = m_rowBytes + 1});
    SetRatio(RowsToLinesRatio);
}

ProcessResult CRLEToBitmapPump::Process()
{
    const int lineCount = RLECountLines(AsRuns(GetInputBlock(0))).Count;
    // With 3 bytes a row, 5 lines ask for 15 bytes; if only 10 are to be had, 3 rows are made.
    const int rowCount = OutputSpace(0, int64_t{lineCount} * m_rowBytes) / m_rowBytes;
    if (rowCount == 0)
        return ProcessResult::NothingMore;

    const RLELine lines = AsRuns(InputPtr(0));
    Consume(0, RLEBytes(lines, RLEToBitmapRows(lines, OutputPtr(0), m_format, rowCount)));
    Commit(0, rowCount * m_rowBytes);
    return ProcessResult::NothingMore;
}

CBitmapToRLEPump::CBitmapToRLEPump(int width, BitmapPolarity polarity)
    : m_format{width, polarity}
    , m_rowBytes(PackedRowBytes(width, 1))
{
    Assert(IsValidRLESize(width));
    SetInput(0, {.Minimum = m_rowBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

ProcessResult CBitmapToRLEPump::Process()
{
    const int maxLineBytes = MaxRLELineBytes(m_format.Width);
    // The division leaves out an incomplete last row, which stays in the input.
    const int64_t waitingRows = InputData(0) / m_rowBytes;
    const int rowCount = OutputSpace(0, waitingRows * maxLineBytes) / maxLineBytes;
    if (rowCount == 0)
        return ProcessResult::NothingMore;

    CRun* const lines = AsRuns(OutputPtr(0));
    const CRun* const linesEnd = BitmapRowsToRLE(InputPtr(0), lines, m_format, rowCount);
    Consume(0, rowCount * m_rowBytes);
    Commit(0, RLEBytes(lines, linesEnd));
    // The lines may be shorter than the room reckoned for them, so more rows may fit at once.
    return ProcessResult::CallAgain;
}
