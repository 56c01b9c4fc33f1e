#pragma once

#include "Bitmaps.h"
#include "CompoundPump.h"
#include "ImageFile.h"

class CBmpHeader;

// From the start of a packed bitmap, which must be long enough. The fields are not checked.
BITMAPINFOHEADER ParseBitmapInfoHeader(std::span<const uint8_t> bytes);

// A source of the lines of a Windows bitmap, top row first, in any colour type.
class CReadBmp : public CCompoundPump {
public:
    // Reads a bitmap of the host, which must outlive the pump:
    //   - an HBITMAP of any depth, whose indexes are taken as darkness like those of our own bitmaps;
    //   - or a packed bitmap in global memory, which stays locked while the pump lives. The resolution serves when it
    //     has none of its own.
    CReadBmp(ImageColorType colorType, HANDLE bitmap, const CResolution& resolution);

    // Reads the file that the header was read from.
    CReadBmp(const CBmpHeader& header, ImageColorType colorType, CLineRange lines, bool invert);

private:
    void AddFileRows(const CBmpHeader& header, CLineRange lines);
    void AddConversion(const CBmpHeader& header, ImageColorType colorType, bool invert);
};
