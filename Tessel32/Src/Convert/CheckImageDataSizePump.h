#pragma once

#include "PageLayout.h"
#include "Pump.h"

// Passes on the lines that are read from a file, and raises ERR_TSL32_INVALID_IMAGE_FILE when they are more or fewer
// than its header says. Lines that the consumer does not wait for are not missed.
class CCheckImageDataSizePump : public CPump {
public:
    // With UnknownHeight any number of lines is right.
    CCheckImageDataSizePump(ImageColorType colorType, int width, int expectedLines, const CUnicodeString& fileName);

    void Start() override;
    ProcessResult Process() override;
    void OnComplete() override;
    void End() override;

private:
    void CountLines(std::span<const uint8_t> bytes);
    void CheckAllLinesArrived() const;

    int m_rowBytes; // 0 for run-length lines
    int m_expectedLines;
    CUnicodeString m_fileName;
    int64_t m_lineCount = 0;
    int64_t m_pendingBytes = 0; // of a row that is not complete
    bool m_isWaiting = false;   // for data that the reader has not delivered
};
