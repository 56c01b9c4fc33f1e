#pragma once

#include "BmpHeader.h"
#include "ImageFile.h"

bool IsBmpSignature(std::span<const uint8_t> firstBytes);

// The one page of a BMP file. Any page of more than 1 bit a pixel counts as a colour page, even our own grey ones.
class CBmpFile : public CImageFile {
public:
    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const override;
    std::unique_ptr<CPump> CreateWritePump() override;

private:
    void ReadHeader() override;
    void WriteHeader() override;

    std::optional<CBmpHeader> m_header;
};
