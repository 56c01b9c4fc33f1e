#pragma once

// Every failure is a KestObjects::CKestException, whose what() names the file concerned and whose Is() tells its kind:
//
//   - CAssertionException: an argument breaks a rule that the operation states ("must"). Nothing was changed.
//   - CFileException: a file is missing, read-only or in use, or the disk is full.
//   - ERR_ALLOC, or std::bad_alloc from the standard library: memory has run out.
//   - The keys that begin with ERR_TSL32_: a file is no image, damaged, or of a kind that is not read.
//     A Huffman-coded JPEG stream whose data could not code an eighth of its page, even in the shortest codes, is
//     damaged, and so is a DCX file whose table names a page twice. A JPEG stream of several scans whose page needs
//     more than 1 GiB of coefficients or one of whose scans repeats another, and a TIFF page whose strips share bytes
//     with each other or with those of an earlier page, are not read.
//   - The keys that begin with ERR_MORVL_: a page cannot be processed, or would grow beyond MaxImageSize.
//   - Those below.
//
// An exception of the host's own callback passes through unchanged.

#include "Errors.h"

inline constexpr KestObjects::CError ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION{
    "ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION"};
inline constexpr KestObjects::CError ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM{
    "ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM"};
inline constexpr KestObjects::CError ERR_IMG_CANT_MODIFY_READ_ONLY_IMAGE_DOCUMENT{
    "ERR_IMG_CANT_MODIFY_READ_ONLY_IMAGE_DOCUMENT"};
inline constexpr KestObjects::CError ERR_IMG_INVALID_MEMORY_IMAGE{"ERR_IMG_INVALID_MEMORY_IMAGE"};
