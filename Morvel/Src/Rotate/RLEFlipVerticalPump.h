#pragma once

#include "File.h"
#include "RLECollectingPump.h"
#include "TempFile.h"

// Delivers the lines of a run-length page from the last to the first. It holds one block of them in memory, and stacks
// the blocks before that in a temporary file.
class CRLEFlipVerticalPump : public CRLECollectingPump {
public:
    CRLEFlipVerticalPump(int width, int height, int blockBytes);

    void End() override;

private:
    CRLELines Collect(const CRLELines& lines) override;
    ProcessResult Deliver() override;

    void PushBlock();
    void PopBlock();

    int m_blockBytes;
    CArray<uint8_t> m_block; // whole lines
    CTempFile m_stackFile;
    CFileExt m_stack;
    CArray<int> m_stackedBlockBytes;
    int64_t m_stackBytes = 0;
};
