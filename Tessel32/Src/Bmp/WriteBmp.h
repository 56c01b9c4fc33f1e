#pragma once

#include "BmpHeader.h"
#include "CompoundPump.h"
#include "PageLayout.h"

// Stores lines of any colour type as the rows of a BMP file whose header has been written, and closes it.
class CWriteBmp : public CCompoundPump {
public:
    CWriteBmp(CFileExt& file, const CBmpHeader& header, ImageColorType sourceType);
};
