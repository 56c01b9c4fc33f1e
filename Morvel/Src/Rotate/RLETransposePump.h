#pragma once

#include "File.h"
#include "HugeRLEImage.h"
#include "RLECollectingPump.h"
#include "TempFile.h"

// Delivers the columns of a run-length page as lines. The band size is where the memory for a band starts, and decides
// into how many bands the page is cut.
class CRLETransposePump : public CRLECollectingPump {
public:
    CRLETransposePump(int width, int height, int bandBytes);

    void End() override;

private:
    CRLELines Collect(const CRLELines& lines) override;
    ProcessResult Deliver() override;

    void StoreBand();
    CTempFile GlueBands() const;

    int m_bandBytes;
    int m_linesPerBand;
    std::unique_ptr<CHugeRLEImage> m_band;
    CArray<CTempFile> m_bandFiles;
    CArray<int> m_bandHeights;
    CTempFile m_resultFile;
    CFileExt m_result;
};
