#pragma once

#include "PixelryTypes.h"

// How a page is prepared for recognition: its attributes say what is done, and the values below go with them. A new
// mode has no flag and no rotation, and all its values are 0. It also answers ISerializableWithCLSID.
class IPrepareImageMode : public IBinaryAttributes<PrepareImageFlags> {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D2);

    // Applied to the upright page, after the mirroring if there is one.
    virtual ImageRotation GetRotation() = 0;
    virtual void SetRotation(ImageRotation rotation) = 0;

    // Must be set, to 1 dpi at least, for PrepareImageFlags::LimitResolution.
    virtual int GetResolutionLimit() = 0;
    virtual void SetResolutionLimit(int limit) = 0;

    // Must be set, to 1 dpi at least, for PrepareImageFlags::ImposeResolution.
    virtual int GetXResolution() = 0;
    virtual int GetYResolution() = 0;
    virtual void SetResolution(int x, int y) = 0;

    // The box that the preview fits into. The preview is the page reduced, and a page that the box holds keeps its size
    // in it. Must be set, to 1 by 1 pixel at least, for PrepareImageFlags::AddPreview.
    virtual CSize GetPreviewSize() = 0;
    virtual void SetPreviewSize(CSize size) = 0;

protected:
    virtual ~IPrepareImageMode() = default;

public:
    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;
};

inline constexpr GUID CLSID_PrepareImageMode = IPrepareImageMode::IID;
