#pragma once

#include "ImageFile.h"

bool IsPngSignature(std::span<const uint8_t> firstBytes);

// The one page of a PNG file. Transparency is dropped, and samples of 16 bits are read as 8.
class CPngFile : public CImageFile {
public:
    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const override;
    std::unique_ptr<CPump> CreateWritePump() override;

protected:
    void ReadHeader() override;
    void WriteHeader() override;
};
