/*
 * Stores small integers in one byte and others in five. INT8_MIN is kept out of the short form, so
 * a first byte of that value unambiguously announces four more.
 */
#include "CompactInt.h"

namespace {

constexpr int8_t LongFormMark = INT8_MIN;

} // namespace

void WriteCompactInt(CArchive& archive, int32_t value)
{
    if (value > INT8_MIN && value < INT8_MAX)
        return archive.Write<int8_t>(static_cast<int8_t>(value));
    archive.Write<int8_t>(LongFormMark);
    archive.Write<int32_t>(value);
}

int32_t ReadCompactInt(CArchive& archive)
{
    const auto first = archive.Read<int8_t>();
    return first != LongFormMark ? first : archive.Read<int32_t>();
}

void ThrowBadSchema(const CArchive& archive)
{
    throw CArchiveException(CArchiveException::Cause::BadSchema, archive.GetFileName());
}
