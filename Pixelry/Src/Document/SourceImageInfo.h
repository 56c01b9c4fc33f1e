#pragma once

#include "ISourceImageInfo.h"
#include "PrivateTags.h"
#include "SimpleChildObject.h"

class CSourceImageInfo final : public KestATL::CSimpleChildObj<ISourceImageInfo> {
public:
    const SourceImageInfoRecord& Record() const { return m_record; }

    // False, with the record left as it is, when the page has none.
    bool Read(const CImageFile& page) { return ReadSourceInfoTag(page, m_record); }

    int GetXResolution() override;
    int GetYResolution() override;
    FileFormatCode GetFileFormatCode() override;
    CUnicodeString GetFileName() override;
    int GetPageIndex() override;

private:
    SourceImageInfoRecord m_record;
};
