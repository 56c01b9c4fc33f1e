/*
 * Passes lines through the window, which holds the state between calls, until there is nothing to
 * read or no room to write. Process may therefore stop after any line and go on from there at the
 * next call.
 */
#include "FilterDustPump.h"

#include "DustWindow.h"

CFilterDustPump::CFilterDustPump(int width, std::span<const CRect> includeRects, std::span<const CRect> excludeRects,
                                 int maxDustPixels)
    : m_window(std::make_unique<CDustWindow>(width, CActiveRegion(includeRects, excludeRects), maxDustPixels))
{
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
}

CFilterDustPump::~CFilterDustPump() = default;

// A line is read only when none can be written, which keeps the window as short as the size of the dust allows.
ProcessResult CFilterDustPump::Process()
{
    // Filtering only removes runs, so no more can come out than is held and waiting.
    const int room = OutputSpace(0, m_window->HeldBytes() + InputData(0));
    const CRLELines lines = RLECountLines(AsRuns(GetInputBlock(0)));
    CRun* const outputBegin = AsRuns(OutputPtr(0));
    CRun* output = outputBegin;
    RLELine line = lines.Begin;
    for (;;) {
        if (m_window->HasReadyLine()) {
            // How long the line will be is known only once it is written, so its upper bound has
            // to fit.
            if (RLEBytes(outputBegin, output) + m_window->MaxNextLineBytes() > room)
                break;
            output = m_window->WriteLine(output);
        } else if (line != lines.End) {
            m_window->AbsorbLine(RLETakeLine(line));
        } else if (HasProducerFinished() && !m_window->HasInputEnded()) {
            // This makes all held lines ready, and the next rounds write them.
            m_window->EndInput();
        } else {
            break;
        }
    }
    Consume(0, RLEBytes(lines.Begin, line));
    Commit(0, RLEBytes(outputBegin, output));
    return ProcessResult::NothingMore;
}
