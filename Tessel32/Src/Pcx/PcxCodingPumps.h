#pragma once

// The run-length code of PCX. A byte with its two top bits set gives, in the others, how often the next byte is
// repeated; any other byte stands for itself. Runs end with their line.

#include "ImageFile.h"

// Finishes behind the last of the lines, whatever follows it.
class CUnpackPcx : public CPump {
public:
    // The count of the lines is spelled out.
    CUnpackPcx(const CUnicodeString& fileName, int bytesPerLine, CLineRange lines);

    void Start() override;
    ProcessResult Process() override;

private:
    CUnicodeString m_fileName;
    CLineRange m_lines;
    CArray<uint8_t> m_line;
    std::span<uint8_t> m_unfilled; // empty runs put no bound on a line's code, so it is decoded as it arrives
    int m_linesDecoded = 0;
};

class CPackPcx : public CPump {
public:
    explicit CPackPcx(int bytesPerLine);

    ProcessResult Process() override;

private:
    int m_bytesPerLine;
};
