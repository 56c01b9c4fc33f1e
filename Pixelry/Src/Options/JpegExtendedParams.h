/*
 * Holds a single JPEG option from 0 to 2, which is 1 until it is set, and stores it as a compact
 * integer.
 */
#pragma once

#include "IJpegExtendedParams.h"
#include "StoredObject.h"

class CJpegExtendedParams : public IJpegExtendedParams, public CStoredObject<CLSID_JpegExtendedParams> {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IJpegExtendedParams, ISerializableWithCLSID>;

    int GetJpegOption() override { return m_option; }

    void SetJpegOption(int option) override
    {
        Assert(option >= 0 && option <= MaxOption);
        m_option = option;
    }

private:
    static constexpr int MaxOption = 2;

    /* Load reads the same compact form, so the two must change together. */
    void Store(CArchive& archive) const override { WriteCompactInt(archive, m_option); }
    void Load(CArchive& archive) override { m_option = ReadCompactInt(archive); }

    int m_option = 1;
};
