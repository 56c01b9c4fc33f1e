#pragma once

#include "Pump.h"
#include "RLELine.h"

// The base of the pumps that need all lines of a run-length page before they can write their first.
class CRLECollectingPump : public CPump {
public:
    void Start() override { m_linesToRead = m_height; }
    ProcessResult Process() final;

protected:
    CRLECollectingPump(int width, int height, int outputWidth);

    // Takes some of the lines, at least one, and returns those. LinesToRead still counts them.
    virtual CRLELines Collect(const CRLELines& lines) = 0;

    // Stands in for Process once all lines are collected.
    virtual ProcessResult Deliver() = 0;

    static CRLELines FirstLines(const CRLELines& lines, int maxCount);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int LinesToRead() const { return m_linesToRead; }

private:
    int m_width;
    int m_height;
    int m_linesToRead = 0;
};
