#pragma once

#include "ImageFile.h"

bool IsJpegSignature(std::span<const uint8_t> firstBytes);

// The one page of a JPEG file, grey or colour.
class CJpegFile : public CImageFile {
public:
    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const override;
    std::unique_ptr<CPump> CreateWritePump() override;

protected:
    void ReadHeader() override;
    void WriteHeader() override;
};
