#pragma once

#include "Pump.h"

class IRLELinesCallback;

// Shows the host the run-length lines that pass it.
class CRLETransferCallbackPump : public CPump {
public:
    explicit CRLETransferCallbackPump(IRLELinesCallback& callback);

    ProcessResult Process() override;

private:
    IRLELinesCallback& m_callback;
};
