#pragma once

#include "ImageFile.h"
#include "PngCodec.h"
#include "PngPasses.h"

#include <optional>

// Delivers a range of the rows of a file. Those of an interlaced page are all decoded, and kept, before the first is
// delivered.
class CPngReadPump : public CPump {
public:
    CPngReadPump(const CUnicodeString& fileName, CLineRange lines);

    const CPngHeader& Header() const { return m_header; }

    void Start() override;
    ProcessResult Process() override;
    void OnComplete() override;

private:
    void TakeRow(std::span<uint8_t> row);

    CPngDecoder m_decoder;
    CPngHeader m_header;
    int m_firstLine;
    int m_lineLimit;
    int m_nextLine;
    bool m_isEndDue = false;            // the last row has been decoded, and the end of the file not read yet
    std::optional<CPngPasses> m_passes; // of an interlaced page
};

// Writes the rows of a page as a whole file, which it closes when the run is complete.
class CPngWritePump : public CPump {
public:
    CPngWritePump(CFileExt& file, const CPngHeader& header);

    void Start() override;
    ProcessResult Process() override;
    void OnComplete() override;

private:
    CFileExt& m_file;
    CPngHeader m_header;
    CPngEncoder m_encoder;
    int64_t m_linesWritten = 0;
};
