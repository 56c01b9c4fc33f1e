#pragma once

#include "PcxFile.h"

bool IsDcxSignature(std::span<const uint8_t> firstBytes);

// One page of a DCX file, which is a table of offsets and a PCX image at each. It is only read.
class CDcxFile : public CPcxFile {
public:
    bool HasNextPage() const override { return m_pageIndex < m_pageOffsets.Size() - 1; }

private:
    void ReadHeader() override;
    void ReadPageAfter(const CImageFile& previous) override;
    void ReadPage(int pageIndex);

    CArray<uint32_t> m_pageOffsets;
    int m_pageIndex = 0;
};
