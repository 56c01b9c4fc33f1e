#pragma once

#include "HostCallbacks.h"
#include "IBitmapInMemory.h"
#include "IImageModification.h"

// A bitmap has 1 bit a pixel for a black-and-white image, 8 for a grey and 24 for a colour one, except as below. Its
// rows run from the top down, and index 0 of its palette is white. In colour, a grey has three equal channels: white,
// also where deskewing adds it, is 255, 255, 255.
enum class BitmapFlags : uint32_t {
    None = 0,
    GrayWhenReduced = 0x1, // a black-and-white image at a zoom below 1 becomes 4-bit grey
    HighColor = 0x2,       // colour has 16 bits a pixel, 5 for each channel
};

template<>
inline constexpr bool IsFlagSet<BitmapFlags> = true;

enum class TransferFlags : uint32_t {
    None = 0,
    Invert = 0x1,           // before the boxes are applied
    AlwaysFilterDust = 0x2, // a dust area of 0 counts as 1
    KeepColumns = 0x4,      // lines are padded on the left, so that pixels keep their x
};

template<>
inline constexpr bool IsFlagSet<TransferFlags> = true;

// One image of a document.
//
// It belongs to the document, and references do not keep it alive: it is valid until that document is next edited,
// has an edit undone, is saved, or is destroyed. Ask the document for it again after each of those.
//
// A null modification renders the whole image as it is. A result beyond MaxImageSize is an error.
class IImage : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D5);

    // No reference is added.
    virtual IImageDocument* GetImageDocument() = 0;

    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;

    // Rounded up to whole dots per inch.
    virtual int GetXResolution() = 0;
    virtual int GetYResolution() = 0;

    virtual ImageColorClass GetColorClass() = 0;

    // Writes a file in one of the save formats; a black-and-white format needs a black-and-white image. An existing
    // file is replaced, unless it is read-only or a document is reading it; a link stays, and the file behind it is
    // replaced, and a link to a file that does not exist is refused. A PCX file needs 2 pixels each way. The last
    // argument must be 0.
    virtual void SaveToFile(const KestObjects::CUnicodeString& fileName, FileFormatCode format,
                            IImageModification* modification, int reserved) = 0;

    // The bytes of the pixels that the next two operations produce from the same arguments.
    virtual int GetBitmapSize(IImageModification* modification, BitmapFlags flags) = 0;

    // Returns the whole rendering, the caller's to delete with DeleteObject. The callback, which may be null, gets it
    // band by band meanwhile. Raises NORESOURCE when a bitmap cannot be made.
    virtual HBITMAP DrawBitmap(IImageModification* modification, BitmapFlags flags, IBitmapBandCallback* callback) = 0;

    // Hands the rendering out with one reference.
    virtual void CreateBitmapInMemory(IImageModification* modification, BitmapFlags flags,
                                      IBitmapInMemory** bitmap) = 0;

    // Gives the callback the bounding rectangle of the cut boxes as run-length lines, without the specks of up to
    // dustArea pixels. The image must be black and white, and so must the paint colours; there must be a cut box.
    virtual void TransferRLELines(const KestObjects::CArray<CRect>& cutBoxes,
                                  const KestObjects::CArray<CRectWithValue>& paintBoxes, int dustArea,
                                  TransferFlags flags, IRLELinesCallback* callback) = 0;

protected:
    virtual ~IImage() = default;
};
