/*
 * Moves bytes and rationals between memory and an archive's file, and words the exception for an
 * archive that cannot be read. Writing asserts that the archive is storing, reading that it is
 * loading.
 */
#include "Archive.h"

#include <algorithm>

namespace KestObjects {

namespace {

std::string_view Describe(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::Cause::EndOfFile:
        return "It ends too early.";
    case CArchiveException::Cause::BadSchema:
        return "Its version is not known.";
    case CArchiveException::Cause::Generic:
        break;
    }
    return "It is damaged.";
}

} // namespace

CArchiveException::CArchiveException(Cause cause, std::u16string_view fileName, std::source_location location)
    : CKestException(ERR_ARCHIVE, fileName, location, Describe(cause))
    , m_cause(cause)
{
}

CArchiveException::~CArchiveException() = default;

int64_t CArchive::BytesLeft() const
{
    // A position beyond the end counts as nothing left: length 10 and position 12 give 0, not -2.
    return std::max<int64_t>(m_file.GetLength() - m_file.GetPosition(), 0);
}

void CArchive::WriteBytes(std::span<const uint8_t> bytes)
{
    Assert(IsStoring());
    m_file.Write(bytes);
}

void CArchive::ReadBytes(std::span<uint8_t> bytes)
{
    Assert(IsLoading());
    if (m_file.Read(bytes) < bytes.size())
        throw CArchiveException(CArchiveException::Cause::EndOfFile, GetFileName());
}

void CArchive::WriteRational(rational value)
{
    Write<int32_t>(value.Numerator());
    Write<int32_t>(value.Denominator());
}

rational CArchive::ReadRational()
{
    // Read in a statement of its own, because C++ leaves the order of argument evaluation open and
    // two reads in one call could swap the terms.
    const auto numerator = Read<int32_t>();
    return rational::unreduced(numerator, Read<int32_t>());
}

} // namespace KestObjects
