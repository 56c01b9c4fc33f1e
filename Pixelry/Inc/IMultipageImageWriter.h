#pragma once

#include "IImage.h"

// Writes images as the pages of one file. The first page creates the file, which is complete and closed after each.
class IMultipageImageWriter : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D8);

    // The image must be one of a Pixelry document; it is converted to the colour class of the format. The first page
    // replaces an existing file as IImage::SaveToFile does. After a failure the earlier pages are still there.
    virtual void AddPage(IImage* image) = 0;

    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;

protected:
    virtual ~IMultipageImageWriter() = default;
};
