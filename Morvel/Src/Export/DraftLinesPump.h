#pragma once

#include "File.h"
#include "PageLayout.h"
#include "Pump.h"
#include "TempFile.h"

// Keeps the lines of a page as they come, uncompressed, for a later pass that reads them with CReadPump. Coding a page
// only in that pass saves the time of a second coding and, for JPEG, the loss of a second generation.
//
// The lines stay in a temporary file in memory while they are few. A page known to be larger goes to the disk from the
// start, and one that grows larger is moved there. When the run is complete, a height that was unknown is in the
// layout.
class CDraftLinesPump : public CPump {
public:
    // The file must be empty. Both stay the caller's.
    CDraftLinesPump(CTempFile& file, CPageLayout& layout);

    ProcessResult Process() override;
    void OnComplete() override;

private:
    void MoveToDisk();

    CTempFile& m_file;
    CPageLayout& m_layout;
    CFileExt m_output;
    int64_t m_bytes = 0;
    int64_t m_lines = 0; // of run-length lines, which differ in size
};
