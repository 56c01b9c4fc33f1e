#pragma once

#include "PixelryTypes.h"

// Keeps an option for the host's JPEG output; Pixelry itself does not read it. It also answers ISerializableWithCLSID.
class IJpegExtendedParams : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D7);

    // 1 in a new object. It must be 0, 1 or 2.
    virtual int GetJpegOption() = 0;
    virtual void SetJpegOption(int option) = 0;

protected:
    virtual ~IJpegExtendedParams() = default;

public:
    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;
};

inline constexpr GUID CLSID_JpegExtendedParams = IJpegExtendedParams::IID;
