#pragma once

// The private TIFF tags on the first page of a prepared file, which hold the records of KestImageParameters.h.

#include "CalculateSkewPump.h"
#include "KestImageParameters.h"
#include "PageFiles.h"

// Also sets the copy-page marker when a further page follows. Nobody may have the file open.
void WritePrivateTiffTags(const CUnicodeString& fileName, const CKestImageParameters& parameters,
                          const SourceImageInfoRecord* source);

// Marks the last page of a TIFF file, which nobody may have open, as an auxiliary one.
void MarkPreviewPage(const CUnicodeString& fileName);

// True for a sound record of the current version. Otherwise a TIFF page gives the defaults, with the flags of an older
// record, and any other page leaves the parameters alone.
bool ReadParametersTag(const CImageFile& page, CKestImageParameters& parameters);
bool HasParametersTag(const CImageFile& page);

// Leaves the record alone when the page has none.
bool ReadSourceInfoTag(const CImageFile& page, SourceImageInfoRecord& source);

enum class ParametersRecord { Optional, Required };

// The second page is the next main page, or the first one again when there is none.
bool IsPreparedImageFile(const CImageFile& first, const CImageFile& second, ParametersRecord record);

inline bool IsPreparedImageFile(const CImageFilePages& pages, ParametersRecord record)
{
    return IsPreparedImageFile(*pages.First, pages.SecondOrFirst(), record);
}

// After the run that the pump was part of.
CKestImageParameters CreateImageParameters(CCalculateSkewPump& pump, ImageParametersFlags flags);

// The measurements that a preparation asks for, and the estimates of the skew that those take.
ImageParametersFlags GetParametersFlags(PrepareImageFlags flags);
SkewMeasuringFlags GetMeasuringFlags(ImageParametersFlags flags);
