#pragma once

#include "CompoundPump.h"
#include "ImageFile.h"

class CTiffImage;
struct CTiffPage;

// Delivers lines of a page in any colour type: the decoder of its compression, and then a conversion.
class CReadTiffPump : public CCompoundPump {
public:
    CReadTiffPump(const CTiffImage& directory, ImageColorType colorType, CLineRange lines, bool invert);

private:
    // Returns the type of the lines that come out of it.
    ImageColorType AddDecoder(const CTiffImage& directory, CLineRange lines);
    ImageColorType AddRowInterpreter(const CTiffPage& page);
};
