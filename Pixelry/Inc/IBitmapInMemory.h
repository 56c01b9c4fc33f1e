#pragma once

#include "Bitmaps.h"
#include "PixelryTypes.h"

// A rendering that is kept as pixels, from which the host makes bitmaps when it needs them. It does not depend on the
// image that it came from.
class IBitmapInMemory : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954DA);

    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;

    // The bytes of its pixels, each row padded to a multiple of 4.
    virtual int GetBufferSize() = 0;

    // A new top-down bitmap, the caller's to delete with DeleteObject. Raises NORESOURCE when none can be made.
    virtual HBITMAP CreateBitmap() = 0;

    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;

protected:
    virtual ~IBitmapInMemory() = default;
};
