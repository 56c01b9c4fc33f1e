#pragma once

#include "DraftLines.h"
#include "PageExport.h"
#include "TempFile.h"

// The pages of a prepared file as the pass over the source leaves them, each in a temporary file of its own.
struct CPreparedFileDraft {
    CTempFile Bilevel;
    CTempFile Color;   // the grey or colour page, if there is one
    CTempFile Preview; // if it is asked for
    CKestImageParameters Parameters;

    // In place of the files above, a page that is still to be coded.
    CDraftLines BilevelLines;
    CDraftLines ColorLines;
};

// A file that may become the target. Made in the target's folder, it gets there without being copied.
CTempFile NewTempFileBeside(const CUnicodeString& target);

// Filters and deskews the pages as the settings ask, joins them in one file with the private tags, and puts that in
// the target's place.
void FinishPreparedFile(CPreparedFileDraft draft, const CUnicodeString& target, const CExportSettings& settings);
