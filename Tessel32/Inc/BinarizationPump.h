#pragma once

#include "BinarPump.h"
#include "CompoundPump.h"

// Turns packed grey rows of 1 to 8 bits a pixel into run-length lines.
class CBinarizationPump : public CCompoundPump {
public:
    CBinarizationPump(CSize size, const CResolution& resolution, int bitsPerPixel,
                      PassThrough passThrough = PassThrough::No, int lineAlignment = 1);
};
