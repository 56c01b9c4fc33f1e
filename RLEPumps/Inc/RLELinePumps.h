#pragma once

// The simple transforms of run-length lines. A width is always that of the input.

#include "RLELinePump.h"

class CRLEInvertPump : public CRLELinePump {
public:
    explicit CRLEInvertPump(int width);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;
    int64_t MaxOutputBytes(int64_t inputBytes, int lineCount) const override;
};

// Keeps the columns from left up to right.
class CRLEGuillotinePump : public CRLELinePump {
public:
    CRLEGuillotinePump(int width, int left, int right);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    int m_left;
    int m_right;
};

// Adds white margins.
class CRLEExpandPump : public CRLELinePump {
public:
    CRLEExpandPump(int leftMargin, int rightMargin, int width);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    int m_leftMargin;
};

class CRLEFlipHorizontalPump : public CRLELinePump {
public:
    explicit CRLEFlipHorizontalPump(int width);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;
};

// Drops the runs of at most that many pixels.
class CRLEBlackFilter : public CRLELinePump {
public:
    CRLEBlackFilter(int width, int maxLength);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    int m_maxLength;
};

// Fills the gaps of at most that many pixels between two runs.
class CRLEWhiteFilter : public CRLELinePump {
public:
    CRLEWhiteFilter(int width, int maxLength);

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) override;

    int m_maxLength;
};
