#pragma once

// What the host implements. Pixelry holds no reference to these objects and never deletes them. It calls them on the
// calling thread and off its private heap; an exception of theirs ends the operation and reaches its caller.

#include "Bitmaps.h"
#include "PixelryTypes.h"

class IImageDocument;

enum class TransformFlags : uint32_t {
    None = 0,
    Invert = 0x1,
    Mirror = 0x2, // left to right, after the rotation
};

template<>
inline constexpr bool IsFlagSet<TransformFlags> = true;

// Is told of a document's edits, and must not edit that document meanwhile. An edit that fails is not told after.
// Undoing a modification calls OnAfterModify alone.
class IImageDocumentNotification {
public:
    virtual ~IImageDocumentNotification() = default;

    virtual void OnBeforeChangeResolution(IImageDocument* document) = 0;
    virtual void OnAfterChangeResolution(IImageDocument* document) = 0;
    virtual void OnBeforeTransform(IImageDocument* document, ImageRotation rotation, TransformFlags flags) = 0;
    virtual void OnAfterTransform(IImageDocument* document, ImageRotation rotation, TransformFlags flags) = 0;
    virtual void OnBeforeModify(IImageDocument* document) = 0;
    virtual void OnAfterModify(IImageDocument* document) = 0;
};

class IBitmapBandCallback {
public:
    virtual ~IBitmapBandCallback() = default;

    // The next 16 lines of a rendering, or its last ones. The bitmap is the host's, to delete with DeleteObject.
    virtual void OnBand(const CRect& band, HBITMAP bitmap) = 0;
};

class IMemoryImageCallback {
public:
    virtual ~IMemoryImageCallback() = default;

    // Gives the next chunk of an image, of any size; it must stay valid until the next call. A count of 0 ends the
    // image. Every reading of the image asks for all of it, from its first byte; after one that has failed,
    // the host rewinds by itself.
    virtual void GetData(const void** data, int* byteCount) = 0;
};

class IRLELinesCallback {
public:
    virtual ~IRLELinesCallback() = default;

    // The next run-length data (see MemoryImageKind), a multiple of 4 bytes. It is valid during the call only.
    virtual void OnLines(const void* data, int byteCount) = 0;
};
