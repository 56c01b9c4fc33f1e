#pragma once

#include "Pump.h"

// Deletes from run-length lines the black pixels that have no black neighbour, not even a diagonal one. A page of a
// single line is left as it is.
class CPointsFilterPump : public CPump {
public:
    explicit CPointsFilterPump(int width);

    void Start() override;
    ProcessResult Process() override;

private:
    // From then on, the input begins with the line that was filtered last.
    bool m_hasLineAbove = false;
};
