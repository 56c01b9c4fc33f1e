/*
 * Aborts only once the producer has finished without a line, or when data remains after
 * MaxImageSize lines.
 */
#include "HeightCheckPump.h"

CHeightCheckPump::CHeightCheckPump(int lineBytes)
    : CLineCountingPump(lineBytes)
{
}

ProcessResult CHeightCheckPump::Process()
{
    if (InputData(0) == 0)
        return Line() == 0 && HasProducerFinished() ? ProcessResult::Abort : ProcessResult::NothingMore;
    return Line() < MaxImageSize ? PassLinesUntil(MaxImageSize) : ProcessResult::Abort;
}
