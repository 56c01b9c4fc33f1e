#include "SourceImageInfo.h"

#include "FileFormats.h"
#include "ImageHeapSwitcher.h"

namespace {

// As the host is told every resolution. The terms come from a file.
int RoundUpToWholeDots(rational resolution)
{
    return resolution.Numerator() > 0 && resolution.Denominator() > 0 ? resolution.Ceil() : 0;
}

} // namespace

int CSourceImageInfo::GetXResolution()
{
    const CImageHeapSwitcher scope;
    return RoundUpToWholeDots(m_record.Resolution.X);
}

int CSourceImageInfo::GetYResolution()
{
    const CImageHeapSwitcher scope;
    return RoundUpToWholeDots(m_record.Resolution.Y);
}

// The host may ask for the description of the code, so one that a damaged file has made up is not passed on.
FileFormatCode CSourceImageInfo::GetFileFormatCode()
{
    const CImageHeapSwitcher scope;
    return IsValidFileFormat(m_record.Format) ? m_record.Format : FileFormatCode::None;
}

CUnicodeString CSourceImageInfo::GetFileName()
{
    const CImageHeapSwitcher scope;
    const CClientHeapSwitcher clientHeap;
    return ToUnicode(m_record.FileName.data());
}

int CSourceImageInfo::GetPageIndex()
{
    const CImageHeapSwitcher scope;
    return m_record.PageIndex;
}
