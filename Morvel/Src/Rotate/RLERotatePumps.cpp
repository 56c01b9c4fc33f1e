/*
 * Builds each turn from two simpler pumps, a horizontal flip and either a transposition or a
 * vertical flip.
 */
#include "RLERotatePumps.h"

#include "RLEFlipVerticalPump.h"
#include "RLELinePumps.h"
#include "RLETransposePump.h"

CRLERotateRightPump::CRLERotateRightPump(int width, int height, int blockBytes)
{
    Emplace<CRLETransposePump>(width, height, blockBytes);
    // The transposed lines are as long as the page was high.
    Emplace<CRLEFlipHorizontalPump>(height);
}

CRLERotateLeftPump::CRLERotateLeftPump(int width, int height, int blockBytes)
{
    // Mirrored first, the last column becomes the top line.
    Emplace<CRLEFlipHorizontalPump>(width);
    Emplace<CRLETransposePump>(width, height, blockBytes);
}

CRLERotateDownPump::CRLERotateDownPump(int width, int height, int blockBytes)
{
    Emplace<CRLEFlipHorizontalPump>(width);
    Emplace<CRLEFlipVerticalPump>(width, height, blockBytes);
}
