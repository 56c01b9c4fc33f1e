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

// Delivers the bytes of a buffer, and finishes when they are all out. The granularity is that of its output, and the
// pipe keeps room for one unit of it.
class CFromBufferPump : public CPump {
public:
    // The bytes stay the caller's, and must outlive the pump.
    explicit CFromBufferPump(std::span<const uint8_t> bytes, int granularity = 1);

    explicit CFromBufferPump(CArray<uint8_t> buffer, int granularity = 1);

    void Start() override;
    ProcessResult Process() override;

private:
    CArray<uint8_t> m_ownBuffer;
    std::span<const uint8_t> m_bytes;
    std::span<const uint8_t> m_rest;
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
