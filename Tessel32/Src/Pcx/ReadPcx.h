#pragma once

#include "CompoundPump.h"
#include "FilePumps.h"
#include "ImageFile.h"
#include "PcxHeader.h"

// A source of the lines of a PCX page, in any colour type. A page whose pixels have no colour type, or need a palette
// that it lacks, raises ERR_TSL32_UNSUPPORTED_IMAGE_FILE.
class CReadPcx : public CCompoundPump {
public:
    // The page's bytes begin with its header. The file is not used after the constructor.
    CReadPcx(CFileExt& file, CFileRange page, const PcxHeader& header, ImageColorType colorType, CLineRange lines,
             bool invert);
};
