#pragma once

// The pumps for files that store their rows from the bottom up. The rows in the pipe go from the top down.

#include "File.h"
#include "Pump.h"

// Rows that follow each other in a file.
struct CFileRows {
    int64_t Offset = 0;
    int RowBytes = 0;
    int RowCount = 0;
};

class CReverseReadPump : public CPump {
public:
    CReverseReadPump(const CUnicodeString& fileName, const CFileRows& rows);

    void Start() override;
    ProcessResult Process() override;

private:
    void ReadBlock();

    CFileExt m_file;
    CFileRows m_rows;
    CArray<uint8_t> m_block;
    int m_rowsLeft = 0; // to be delivered
    int m_rowsInBlock = 0;
};

// Closes the caller's file when the run is complete.
class CReverseWritePump : public CPump {
public:
    CReverseWritePump(CFileExt& file, const CFileRows& rows);

    void Start() override;
    ProcessResult Process() override;
    void OnComplete() override;

private:
    CFileExt& m_file;
    CFileRows m_rows;
    CArray<uint8_t> m_block;
    int m_rowsLeft = 0; // to be written to the file
    int m_rowsInBlock = 0;
};
