#pragma once

#include "BinaryAttributes.h"
#include "IPrepareImageMode.h"
#include "PageExport.h"
#include "StoredObject.h"

class CPrepareImageMode : public KestATL::CSimpleBinaryAttributesImpl<IPrepareImageMode, PrepareImageFlags>,
                          public CStoredObject<CLSID_PrepareImageMode> {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IPrepareImageMode, ISerializableWithCLSID>;

    ImageRotation GetRotation() override { return m_rotation; }
    void SetRotation(ImageRotation rotation) override;
    int GetResolutionLimit() override { return m_resolutionLimit; }
    void SetResolutionLimit(int limit) override;
    int GetXResolution() override { return m_xResolution; }
    int GetYResolution() override { return m_yResolution; }
    void SetResolution(int x, int y) override;
    CSize GetPreviewSize() override { return m_previewSize; }
    void SetPreviewSize(CSize size) override;

private:
    void Store(CArchive& archive) const override;
    void Load(CArchive& archive) override;

    ImageRotation m_rotation = ImageRotation::None;
    int m_resolutionLimit = 0;
    int m_xResolution = 0;
    int m_yResolution = 0;
    CSize m_previewSize;
};

// These two take any mode, the host's own too, and call it on the host's heap.

// Drops the bits that mean nothing.
PrepareImageFlags GetPrepareImageFlags(IPrepareImageMode& mode);

// The settings for a source of that resolution, without a source record.
CExportSettings GetExportSettings(IPrepareImageMode& mode, const CResolution& sourceResolution);
