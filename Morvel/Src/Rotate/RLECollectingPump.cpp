#include "RLECollectingPump.h"

namespace {

// The page leaves in one go, so the output needs far more of the pipe than the input.
constexpr int OutputRatio = 10;

} // namespace

CRLECollectingPump::CRLECollectingPump(int width, int height, int outputWidth)
    : m_width(width)
    , m_height(height)
{
    Assert(width >= 1 && width <= MaxRLESize && height >= 1 && height <= MaxRLESize);
    SetRatio(OutputRatio);
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(outputWidth), RunBytes});
}

ProcessResult CRLECollectingPump::Process()
{
    if (m_linesToRead == 0)
        return Deliver();

    const CRLELines waiting = RLECountLines(AsRuns(GetInputBlock(0)));
    if (waiting.Count == 0) {
        // A page that ends early must not pass for an empty one.
        return HasProducerFinished() ? ProcessResult::Abort : ProcessResult::NothingMore;
    }

    const CRLELines taken = Collect(FirstLines(waiting, m_linesToRead));
    Consume(0, taken.Bytes());
    m_linesToRead -= taken.Count;
    return ProcessResult::CallAgain;
}

CRLELines CRLECollectingPump::FirstLines(const CRLELines& lines, int maxCount)
{
    if (lines.Count <= maxCount)
        return lines;
    return {lines.Begin, RLESkipLines({lines.Begin, lines.End}, maxCount), maxCount};
}
