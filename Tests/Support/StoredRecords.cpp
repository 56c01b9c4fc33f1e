/*
 * Builds parameter records byte by byte, so that tests can compare them with stored ones or spoil
 * single fields. The functions build on WithFields, which writes 32-bit values at byte offsets
 * into a copy of a record.
 */
#include "StoredRecords.h"

#include "ByteOrder.h"

#include <algorithm>

using enum CParametersRecord::Field;

Bytes WithFields(Bytes record, const CRecordFields& fields)
{
    for (const auto& [offset, value] : fields)
        StoreInteger<int32_t>(record, offset, value);
    return record;
}

Bytes MakeParametersRecord(const CRecordFields& fields)
{
    const Bytes empty(CParametersRecord::RecordBytes);
    // The caller's fields are written last, so they can replace even the version and the size.
    return WithFields(WithFields(empty, {{Version, RecordVersion}, {Size, CParametersRecord::RecordBytes}}), fields);
}

Bytes StoreParametersRecord(const CKestImageParameters& parameters)
{
    Bytes record = MakeParametersRecord({{Flags, static_cast<int32_t>(ToNumber(parameters.Flags))},
                                         {Reliable, parameters.IsSkewReliable},
                                         {Numerator, parameters.Tangent.Numerator()},
                                         {Denominator, parameters.Tangent.Denominator()},
                                         {Line, parameters.LongestLine},
                                         {Dust, parameters.DustArea}});
    // The text is copied over the record's zeros from offset Text on.
    std::ranges::copy(parameters.SourceInformation, record.begin() + Text);
    return record;
}

size_t FindParametersRecord(const Bytes& file)
{
    const Bytes record = MakeParametersRecord({});
    // The bytes before Flags serve as the pattern, so the values from there on do not matter. The
    // first match counts, and without one the result is the size of the file.
    const auto header = std::ranges::search(file, std::span(record).first(Flags)).begin();
    return header - file.begin();
}
