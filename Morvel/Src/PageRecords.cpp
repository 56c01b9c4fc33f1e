#include "PageRecords.h"

#include "ByteOrder.h"

namespace {

constexpr size_t HeaderBytes = 2 * sizeof(int32_t);

CByteWriter StartRecord(std::span<uint8_t> stored)
{
    CByteWriter writer(stored);
    writer.Write<int32_t>(PageRecordVersion);
    writer.Write<int32_t>(static_cast<int32_t>(stored.size()));
    return writer;
}

void WriteFraction(CByteWriter& writer, rational fraction)
{
    writer.Write<int32_t>(fraction.Numerator());
    writer.Write<int32_t>(fraction.Denominator());
}

rational ReadFraction(CByteReader& reader)
{
    const auto numerator = reader.Read<int32_t>();
    return rational::unreduced(numerator, reader.Read<int32_t>());
}

void WriteText(CByteWriter& writer, std::span<const char> text)
{
    writer.WriteBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void ReadText(CByteReader& reader, std::span<char> text)
{
    std::ranges::copy(reader.ReadBytes(text.size()), text.begin());
    text.back() = '\0';
}

} // namespace

CRecordHeader LoadRecordHeader(std::span<const uint8_t> stored)
{
    CByteReader reader(stored);
    return {.Version = reader.Read<int32_t>(), .Size = reader.Read<int32_t>()};
}

CStoredParameters StoreRecord(const CKestImageParameters& parameters)
{
    CStoredParameters stored{};
    CByteWriter writer = StartRecord(stored);
    writer.Write<uint32_t>(ToNumber(parameters.Flags));
    WriteText(writer, parameters.SourceInformation);
    writer.Write<int32_t>(parameters.IsSkewReliable);
    WriteFraction(writer, parameters.Tangent);
    writer.Write<int32_t>(parameters.LongestLine);
    writer.Write<int32_t>(parameters.DustArea);
    return stored;
}

CKestImageParameters LoadRecord(const CStoredParameters& stored)
{
    CByteReader reader(stored);
    reader.Skip(HeaderBytes);
    CKestImageParameters parameters;
    parameters.Flags = ImageParametersFlags{reader.Read<uint32_t>()};
    ReadText(reader, parameters.SourceInformation);
    parameters.IsSkewReliable = reader.Read<int32_t>() != 0;
    parameters.Tangent = ReadFraction(reader);
    parameters.LongestLine = reader.Read<int32_t>();
    parameters.DustArea = reader.Read<int32_t>();
    return parameters;
}

CStoredSourceInfo StoreRecord(const SourceImageInfoRecord& source)
{
    CStoredSourceInfo stored{};
    CByteWriter writer = StartRecord(stored);
    WriteFraction(writer, source.Resolution.X);
    WriteFraction(writer, source.Resolution.Y);
    writer.Write<int32_t>(ToNumber(source.Format));
    WriteText(writer, source.FileName);
    writer.Write<int32_t>(source.PageIndex);
    return stored;
}

SourceImageInfoRecord LoadRecord(const CStoredSourceInfo& stored)
{
    CByteReader reader(stored);
    reader.Skip(HeaderBytes);
    SourceImageInfoRecord source;
    source.Resolution.X = ReadFraction(reader);
    source.Resolution.Y = ReadFraction(reader);
    source.Format = FileFormatCode{reader.Read<int32_t>()};
    ReadText(reader, source.FileName);
    source.PageIndex = reader.Read<int32_t>();
    return source;
}
