#pragma once

#include "BitmapTools.h"
#include "IBitmapInMemory.h"
#include "KestComObject.h"

// Lives, with its pixels, on a heap that exists as long as one such bitmap does.
class CBitmapInMemory : public IBitmapInMemory, public KestATL::CKestComObjectRoot {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IBitmapInMemory>;

    static KestComPtr<CBitmapInMemory> Create(const CDibFormat& format);

    int GetWidth() final { return m_format.Size.cx; }
    int GetHeight() final { return m_format.Size.cy; }
    int GetBufferSize() final { return m_pixels.Size(); }
    HBITMAP CreateBitmap() final { return CreateDibSection(m_format, m_pixels).release(); }

    // For the renderer, which fills them all.
    std::span<uint8_t> Pixels() { return m_pixels; }

protected:
    explicit CBitmapInMemory(const CDibFormat& format);

private:
    CDibFormat m_format;
    CArray<uint8_t> m_pixels;
};
