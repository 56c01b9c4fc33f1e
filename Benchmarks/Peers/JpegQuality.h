#pragma once

// The peers write JPEG at the qualities at which Pixelry does.
constexpr int GetPeerJpegQuality(bool isColor)
{
    return isColor ? 75 : 25;
}
