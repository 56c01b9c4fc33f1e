#pragma once

#include "Pump.h"
#include "RLELine.h"

// The base of the pumps that turn each run-length line into one other line.
class CRLELinePump : public CPump {
public:
    ProcessResult Process() override;

protected:
    enum class OutputMode {
        Separate,
        InPlace, // only for a transform that makes no line longer
    };

    // The width is that of the input lines. Both ports get the longest such line as their minimum; a pump that can
    // make more of one line raises that of its output.
    explicit CRLELinePump(int width, OutputMode mode = OutputMode::Separate);

    // Returns the end of what it wrote.
    virtual CRun* TransformLines(RLELine lines, CRun* output, int lineCount) = 0;

    // A bound for what whole lines of that size and number can become.
    virtual int64_t MaxOutputBytes(int64_t inputBytes, int lineCount) const;

    // The whole transform of a pump that only measures: shows the runs of each line, and leaves the lines as they are.
    template<std::invocable<std::span<const CRun>> Observer>
    static CRun* ObserveLines(RLELine lines, CRun* output, int lineCount, Observer observe)
    {
        RLELine line = lines;
        for (int y = 0; y < lineCount; ++y)
            observe(RLETakeLine(line));
        return RLECopyRuns({lines, line}, output);
    }

    int Width() const { return m_width; }

    // The end of the lines that TransformLines is given, up to which it may read their runs ahead.
    const CRun* LinesEnd() const { return m_linesEnd; }

private:
    ProcessResult ProcessInPlace();
    ProcessResult ProcessSeparately();
    CRLELines LinesThatFit(RLELine lines, int outputBytes) const;

    int m_width;
    OutputMode m_mode;
    const CRun* m_linesEnd = nullptr;
};
