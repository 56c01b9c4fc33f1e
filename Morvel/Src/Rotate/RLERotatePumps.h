#pragma once

// The turns of a run-length page. The size is that of the page before the turn. What does not fit a block of the given
// size waits in temporary files.

#include "CompoundPump.h"

// Clockwise.
class CRLERotateRightPump : public CCompoundPump {
public:
    CRLERotateRightPump(int width, int height, int blockBytes);
};

class CRLERotateLeftPump : public CCompoundPump {
public:
    CRLERotateLeftPump(int width, int height, int blockBytes);
};

// Half a turn.
class CRLERotateDownPump : public CCompoundPump {
public:
    CRLERotateDownPump(int width, int height, int blockBytes);
};
