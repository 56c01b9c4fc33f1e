#pragma once

#include "RLELinePump.h"

// Passes its lines on as they are, and notes the longest.
class CCountStrokesPump : public CRLELinePump {
public:
    explicit CCountStrokesPump(int width);

    void Start() override;

    // In runs, the terminator included.
    int LongestLine() const { return m_longestLine; }

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    int m_longestLine = 0;
};
