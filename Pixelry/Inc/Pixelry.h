#pragma once

// All that a host of Pixelry includes.
//
// The host loads libPixelry.so, calls Initialize, and gets the top object (CLSID_Pixelry) and new preparation modes,
// modifications and JPEG options from KestCOM::CreateObject. When it has released them all, it calls Deinitialize and
// may unload the library. Only one thread may be inside the library at a time.

#include "IJpegExtendedParams.h"
#include "IPixelry.h"
#include "KestCOM.h"
#include "PixelryErrors.h"

extern "C" {

// Registers the classes and starts the logs. It must not be called again before Deinitialize.
[[gnu::visibility("default")]] void Initialize();

// Undoes as much as Initialize has done. A failure becomes a warning.
[[gnu::visibility("default")]] void Deinitialize();
}
