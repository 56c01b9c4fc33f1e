/*
 * Chains the stages that binarize a grey page, ending with CBinarPump.
 */
#include "BinarizationPump.h"

#include "GrayPumps.h"

#include <climits>

CBinarizationPump::CBinarizationPump(CSize size, const CResolution& resolution, int bitsPerPixel,
                                     PassThrough passThrough, int lineAlignment)
{
    Assert(bitsPerPixel >= 1 && bitsPerPixel <= CHAR_BIT);
    // CBinarPump is set up for Gray8, so narrower samples pass through two more stages first.
    if (bitsPerPixel < CHAR_BIT) {
        Emplace<CUnpackGray>(size.cx, bitsPerPixel);
        Emplace<CIncreaseGreyPump>(bitsPerPixel);
    }
    Emplace<CBinarPump>(size, resolution, ImageColorType::Gray8, passThrough, lineAlignment);
}
