#pragma once

#include "Pump.h"

// Delivers the bytes of a buffer that it owns; there is one at least.
class CFromBufferPump : public CPump {
public:
    explicit CFromBufferPump(CArray<uint8_t> buffer, int granularity = 1);

    ProcessResult Process() override;

private:
    CArray<uint8_t> m_buffer;
    std::span<const uint8_t> m_rest;
};
