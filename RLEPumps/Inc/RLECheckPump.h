#pragma once

#include "Pump.h"

// Passes run-length lines on as they are, and aborts the run at the first one that is not valid for the width.
class CRLECheckPump : public CPump {
public:
    explicit CRLECheckPump(int width);

    ProcessResult Process() override;

private:
    int m_width;
};
