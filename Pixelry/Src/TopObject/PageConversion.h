#pragma once

// The preparation of a file's pages under a mode, which the import and the conversion into a folder share.

#include "IPrepareImageMode.h"
#include "PageFiles.h"

// Raises ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION for a page without a valid resolution.
void CheckResolution(const CImageFile& page);
void CheckResolutions(const CImageFilePages& pages);

void ConvertPage(const CImageFile& page, const CUnicodeString& target, IPrepareImageMode& mode);

// These take the pages of a prepared file. The first converts its two main pages as a pair, or its only one.
void ConvertPreparedPages(const CImageFilePages& pages, const CUnicodeString& target, IPrepareImageMode& mode);
void CopyOrConvertPage(const CImageFilePages& pages, const CUnicodeString& target, IPrepareImageMode& mode);
