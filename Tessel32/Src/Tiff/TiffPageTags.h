#pragma once

// Between the entries of a directory and the page that they describe.

#include "TiffEntry.h"
#include "TiffPage.h"

// Raises an image-file error, with the file's name, for a page that is malformed or that has a feature we do not read.
CTiffPage ReadPageTags(const CTiffEntries& entries, const CUnicodeString& fileName);

// Replaces the entries that the page determines, and keeps the others.
void SetPageTags(const CTiffPage& page, CTiffEntries& entries);
