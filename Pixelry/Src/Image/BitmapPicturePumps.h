#pragma once

// The sinks that store lines of the types Bitmap, Gray4, Gray8 and RGB as the rows of a top-down bitmap.

#include "BitmapTools.h"
#include "CompoundPump.h"
#include "PageLayout.h"

class IBitmapBandCallback;

// The bits in which a bitmap keeps an RGB pixel.
enum class BitmapColorDepth { HighColor = 16, TrueColor = 24 };

// The bitmap for such lines, with their resolution rounded up.
CDibFormat GetDibFormat(const CPageLayout& layout, BitmapColorDepth colorDepth);

// The bytes of its pixels. A count that does not fit raises ERR_MORVL_CANT_PREPARE_IMAGE.
int GetDibImageSize(const CDibFormat& format);

// Makes a bitmap section of the lines, and hands the host a copy of every band when there is a callback.
class CBitmapPicturePump : public CCompoundPump {
public:
    // The bitmap must be empty, and is made when the run starts.
    CBitmapPicturePump(const CDibFormat& format, IBitmapBandCallback* callback, CBitmapExt& bitmap);
};

// The same for rows whose pixels have the bitmap's form already.
class CBitmapPictureCallbackPump : public CPump {
public:
    CBitmapPictureCallbackPump(const CDibFormat& format, IBitmapBandCallback* callback, CBitmapExt& bitmap);

    void Start() override;
    ProcessResult Process() override;

private:
    void CountLine();
    CDibSection CreateFullBitmap() const;
    CBitmapExt CreateBandBitmap(const CRect& band) const;

    CDibFormat m_format;
    IBitmapBandCallback* m_callback;
    CBitmapExt& m_bitmap;
    int m_rowBytes;
    std::span<uint8_t> m_pixels;
    int m_linesDone = 0;
};

// Fills the caller's buffer, which has the format's ImageBytes.
class CBitmapInMemoryPump : public CCompoundPump {
public:
    CBitmapInMemoryPump(const CDibFormat& format, std::span<uint8_t> pixels);
};
