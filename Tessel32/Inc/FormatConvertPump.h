#pragma once

#include "CompoundPump.h"
#include "PageLayout.h"

// Converts lines of one colour type into any other, and inverts them if that is asked for. Grey and colour become
// bilevel by binarization, for which the resolution is needed, and the greatest height if that is known.
class CFormatConvertPump : public CCompoundPump {
public:
    CFormatConvertPump(ImageColorType from, ImageColorType to, CSize size, const CResolution& resolution,
                       bool invert = false);
};

// Null when the page has that colour type already.
std::unique_ptr<CPump> CreateConvertPump(CPageLayout& layout, ImageColorType to);
