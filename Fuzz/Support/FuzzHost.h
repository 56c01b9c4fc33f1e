#pragma once

#include "Scratch.h"

// Keeps the library initialized, and runs the inputs of the program's target.
class CFuzzHost {
public:
    CFuzzHost();
    CFuzzHost(const CFuzzHost&) = delete;
    CFuzzHost& operator=(const CFuzzHost&) = delete;
    ~CFuzzHost();

    std::vector<Bytes> Seeds() const;

    // Reports a finding for an exception, a warning, and whatever the input has left behind.
    void Run(std::span<const uint8_t> input) const;

private:
    void EmptyFolder() const;

    CScratchFolder m_folder;
    CDebugOutput m_output;
};
