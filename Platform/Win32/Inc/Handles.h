#pragma once

// A bitmap or a block of global memory. A handle is no address, and its value is never given out again, so a function
// that is handed a stale one, or one of the other kind, fails and does no harm.
using HANDLE = void*;

// The bitmaps and blocks that have been made and not deleted; for finding leaks.
int GetLiveHandleCount();
