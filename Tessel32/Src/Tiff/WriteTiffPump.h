#pragma once

#include "CompoundPump.h"
#include "PageLayout.h"

class CTiffImage;

// Stores lines of any colour type as a page at the end of its file: a conversion, the strip writer of the page's
// compression, and the file. T.4 and LZW are not written.
class CWriteTiffPump : public CCompoundPump {
public:
    CWriteTiffPump(CTiffImage& directory, ImageColorType colorType);

private:
    void AddStripWriter(CTiffImage& directory, ImageColorType colorType);
};
