/*
 * Recognizes a TIFF page by the format of its encoding, and relies on that test before it casts a
 * page or reads a tag.
 */
#include "TiffTags.h"

bool IsTiffPage(const CImageFile& page)
{
    return IsTiffFormat(page.Encoding().Format);
}

CTiffFile& AsTiffPage(CImageFile& page)
{
    Assert(IsTiffPage(page));
    return static_cast<CTiffFile&>(page);
}

CTagInfo ReadTiffTag(const CImageFile& page, uint16_t tag, std::span<uint8_t> buffer)
{
    if (!IsTiffPage(page))
        return {};
    try {
        CTagInfo info;
        info.Size = static_cast<const CTiffFile&>(page).GetTag(tag, info.Type, buffer);
        return info;
    } catch (const CKestException& failure) {
        // Only this error counts as a missing tag; other failures go on to the caller.
        if (!failure.Is(ERR_TSL32_INVALID_IMAGE_FILE))
            throw;
        return {};
    }
}
