#pragma once

#include "File.h"
#include "Pump.h"

// The bytes of a file from Begin up to End, or up to the end of the file when that comes first.
struct CFileRange {
    int64_t Begin = 0;
    int64_t End = std::numeric_limits<int64_t>::max();
};

// Reads a range of a file, which it keeps open for its own life. A last piece that is less than the consumer's unit is
// not delivered, and the run then stalls.
class CReadPump : public CPump {
public:
    explicit CReadPump(const CUnicodeString& fileName, CFileRange range = {});

    void Start() override;
    ProcessResult Process() override;

private:
    CFileExt m_file;
    CFileRange m_range;
    bool m_hasMetPartialUnit = false;
};

// Writes into a range of a file, and finishes when that is full.
class CWritePump : public CPump {
public:
    // Opens the file for writing, with the given mode besides, and closes it when the run is complete.
    CWritePump(const CUnicodeString& fileName, FileMode mode, CFileRange range = {});

    // The file stays open, and the caller's.
    explicit CWritePump(CFileExt& file, CFileRange range = {});

    void Start() override;
    ProcessResult Process() override;
    void OnComplete() override;

private:
    void SetUpPort();

    CFileExt m_ownFile;
    CFileExt& m_file;
    CFileRange m_range;
    int64_t m_position = 0;
};
