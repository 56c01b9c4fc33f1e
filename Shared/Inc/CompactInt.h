#pragma once

#include "Archive.h"
#include "Common.h"

// One signed byte for -127 to 126; otherwise the byte 0x80 and four more.
void WriteCompactInt(CArchive& archive, int32_t value);
int32_t ReadCompactInt(CArchive& archive);

// Refuses a stored form of a version that we do not know.
[[noreturn]] void ThrowBadSchema(const CArchive& archive);
