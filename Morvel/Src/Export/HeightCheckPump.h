#pragma once

#include "LineCountingPump.h"

// Passes on lines that nobody has counted yet, and aborts the run when there are none or more than a page may have.
class CHeightCheckPump : public CLineCountingPump {
public:
    // For run-length lines, and for lines of a fixed size.
    CHeightCheckPump() = default;
    explicit CHeightCheckPump(int lineBytes);

    ProcessResult Process() override;
};
