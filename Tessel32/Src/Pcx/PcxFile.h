#pragma once

#include "FilePumps.h"
#include "ImageFile.h"
#include "PcxHeader.h"

bool IsPcxSignature(std::span<const uint8_t> firstBytes);

// The one page of a PCX file, in one plane: bilevel, grey or, for reading only, with a palette.
class CPcxFile : public CImageFile {
public:
    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const override;
    std::unique_ptr<CPump> CreateWritePump() override;

protected:
    // Reads the header of the page that takes up those bytes of the file.
    void ReadHeaderAt(CFileRange page);

private:
    void ReadHeader() override { ReadHeaderAt({}); }
    void WriteHeader() override;

    CFileRange m_page;
    PcxHeader m_header;
};
