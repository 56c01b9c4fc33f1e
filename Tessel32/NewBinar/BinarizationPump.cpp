#include "BinarizationPump.h"

#include "GrayPumps.h"

#include <climits>

CBinarizationPump::CBinarizationPump(int width, const CResolution& resolution, int bitsPerPixel,
                                     PassThrough passThrough, int lineAlignment)
{
    Assert(bitsPerPixel >= 1 && bitsPerPixel <= CHAR_BIT);
    if (bitsPerPixel < CHAR_BIT) {
        Emplace<CUnpackGray>(width, bitsPerPixel);
        Emplace<CIncreaseGreyPump>(bitsPerPixel);
    }
    Emplace<CBinarPump>(width, resolution, ImageColorType::Gray8, passThrough, lineAlignment);
}
