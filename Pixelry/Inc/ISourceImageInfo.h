#pragma once

#include "PixelryTypes.h"

// What a prepared file remembers of the image that it was made from. It belongs to its document and lives as long.
class ISourceImageInfo : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D9);

    // Rounded up to whole dots per inch; 0 when not known.
    virtual int GetXResolution() = 0;
    virtual int GetYResolution() = 0;

    // None when the source was no file, or had a coding without a code.
    virtual FileFormatCode GetFileFormatCode() = 0;

    // Empty, and -1, when not known; Pixelry itself records neither.
    virtual KestObjects::CUnicodeString GetFileName() = 0;
    virtual int GetPageIndex() = 0;

protected:
    virtual ~ISourceImageInfo() = default;
};
