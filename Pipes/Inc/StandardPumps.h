#pragma once

// The pumps that move bytes without looking at them.

#include "Pump.h"

// Passes its input on unchanged, without copying it.
class CTransferPump : public CPump {
public:
    CTransferPump();

    ProcessResult Process() override;
};

// Passes its input on to output 0 and copies it to every further output that is connected.
class CBranchPump : public CPump {
public:
    CBranchPump();

    void Start() override;
    ProcessResult Process() override;

private:
    int m_unit = 1; // suits the alignment of every port
};

// Fills the caller's buffer, and finishes when that is full.
class CToBufPump : public CPump {
public:
    explicit CToBufPump(std::span<uint8_t> buffer);

    void Start() override;
    ProcessResult Process() override;

private:
    std::span<uint8_t> m_buffer;
    std::span<uint8_t> m_rest;
};

// Drops its input.
class CNullPump : public CPump {
public:
    CNullPump();

    ProcessResult Process() override;
};

// Complements every byte.
class CInvertPump : public CPump {
public:
    ProcessResult Process() override;
};
