#pragma once

#include "LineCountingPump.h"

// Passes on the lines from first up to end, and drops all others.
class CFilterLinesPump : public CLineCountingPump {
public:
    ProcessResult Process() override;

protected:
    CFilterLinesPump(int first, int end);
    CFilterLinesPump(int first, int end, int lineBytes);

private:
    int m_first;
    int m_end;
};

class CRLEFilterLinesPump : public CFilterLinesPump {
public:
    CRLEFilterLinesPump(int first, int end);
};

class CColorFilterLinesPump : public CFilterLinesPump {
public:
    CColorFilterLinesPump(int first, int end, int width, int pixelBytes);
};
