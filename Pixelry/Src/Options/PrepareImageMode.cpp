/*
 * Keeps one mode's settings behind asserting setters, stores and loads them as a flat record, and
 * turns a mode into the settings that an export takes. The two free functions use the interface
 * alone, so a mode of the host's passes through them like this class's own. GetExportSettings
 * collects the flags first, because they decide which resolution applies and whether the limit and
 * the preview size are asked for.
 */
#include "PrepareImageMode.h"

#include "ImageHeapSwitcher.h"

void CPrepareImageMode::SetRotation(ImageRotation rotation)
{
    Assert(IsValidRotation(rotation));
    m_rotation = rotation;
}

void CPrepareImageMode::SetResolutionLimit(int limit)
{
    Assert(limit >= 1);
    m_resolutionLimit = limit;
}

void CPrepareImageMode::SetResolution(int x, int y)
{
    Assert(x >= 1 && y >= 1);
    m_xResolution = x;
    m_yResolution = y;
}

void CPrepareImageMode::SetPreviewSize(CSize size)
{
    Assert(size.cx >= 1 && size.cy >= 1);
    m_previewSize = size;
}

void CPrepareImageMode::Store(CArchive& archive) const
{
    // Load reads the same fields in the same order and widths, so the two must change together,
    // along with the schema version.
    archive.Write<uint32_t>(ToNumber(Attributes()));
    WriteCompactInt(archive, ToNumber(m_rotation));
    for (const int value : {m_resolutionLimit, m_xResolution, m_yResolution, m_previewSize.cx, m_previewSize.cy})
        archive.Write<int32_t>(value);
}

void CPrepareImageMode::Load(CArchive& archive)
{
    SetAllAttributes(PrepareImageFlags{archive.Read<uint32_t>()});
    m_rotation = ImageRotation{ReadCompactInt(archive)};
    for (int* value : {&m_resolutionLimit, &m_xResolution, &m_yResolution, &m_previewSize.cx, &m_previewSize.cy})
        *value = archive.Read<int32_t>();
}

PrepareImageFlags GetPrepareImageFlags(IPrepareImageMode& mode)
{
    const CClientHeapSwitcher clientHeap;
    auto flags = PrepareImageFlags::None;
    // All is 0xF1F07, so the last bit tried is 0x80000. A gap such as 0x8 fails the first test,
    // and the mode is not asked about it.
    for (uint32_t bit = 1; bit <= ToNumber(PrepareImageFlags::All); bit <<= 1) {
        const PrepareImageFlags flag{bit};
        flags |= FlagIf(HasAll(PrepareImageFlags::All, flag) && mode.HasAttributes(flag), flag);
    }
    return flags;
}

CExportSettings GetExportSettings(IPrepareImageMode& mode, const CResolution& sourceResolution)
{
    const CClientHeapSwitcher clientHeap;
    CExportSettings settings;
    settings.Flags = GetPrepareImageFlags(mode);
    settings.Rotation = mode.GetRotation();
    settings.Resolution = HasAll(settings.Flags, PrepareImageFlags::ImposeResolution)
                              ? CResolution(mode.GetXResolution(), mode.GetYResolution())
                              : sourceResolution;
    if (HasAll(settings.Flags, PrepareImageFlags::LimitResolution))
        settings.ResolutionLimit = mode.GetResolutionLimit();
    if (HasAll(settings.Flags, PrepareImageFlags::AddPreview))
        settings.PreviewSize = mode.GetPreviewSize();
    return settings;
}
