#pragma once

#include "CompoundPump.h"
#include "File.h"
#include "PcxHeader.h"

// Stores lines of any colour type in a bilevel or grey PCX file whose header has been written. When the run is complete
// it adds the palette block and closes the file.
class CWritePcx : public CCompoundPump {
public:
    CWritePcx(CFileExt& file, const PcxHeader& header, ImageColorType sourceType);
};
