#include "PrivateTags.h"

#include "ByteOrder.h"
#include "CalculateSkewPump.h"
#include "ImageLog.h"
#include "Morvel.h"
#include "PageRecords.h"
#include "TiffTags.h"

namespace {

constexpr uint16_t NewSubfileTypeTag = 254;
constexpr uint32_t ReducedResolutionSubfile = 1;

// The copy-page marker is read from this tag too, but never written to it.
constexpr uint16_t AlternativeMarkerTag = 32940;

template<class Record>
struct CVersionedRecord {
    int32_t Version;
    Record Fields;
};

// A stored record may be shorter than ours, and the fields that it lacks keep their defaults.
template<class Record>
std::optional<CVersionedRecord<Record>> ReadRecordTag(const CImageFile& page, uint16_t tag)
{
    auto stored = StoreRecord(Record());
    const CTagInfo info = ReadTiffTag(page, tag, stored);
    const CRecordHeader header = LoadRecordHeader(stored);
    if (info.Size == 0 || info.Size != header.Size || info.Type != TiffFieldType::RawBytes
        || header.Version > PageRecordVersion)
        return std::nullopt;
    return CVersionedRecord<Record>{header.Version, LoadRecord(stored)};
}

// Whether the skew correctors can work by the record.
bool AreParametersSound(const CKestImageParameters& parameters)
{
    const int64_t numerator = parameters.Tangent.Numerator();
    const int64_t denominator = parameters.Tangent.Denominator();
    return denominator >= 1 && std::abs(numerator) <= denominator && parameters.LongestLine >= 1;
}

std::span<const uint8_t> GetCopyPageMarker()
{
    const std::string_view marker = GetPrivateTagNumbers().CopyPageMarker;
    return {reinterpret_cast<const uint8_t*>(marker.data()), marker.size()};
}

bool HasCopyPageMarker(const CImageFile& page)
{
    const auto marker = GetCopyPageMarker();
    CArray<uint8_t> stored(std::ssize(marker), 0);
    CTagInfo info = ReadTiffTag(page, GetPrivateTagNumbers().CopyPageMarkerTag, stored);
    if (info.Size == 0)
        info = ReadTiffTag(page, AlternativeMarkerTag, stored);

    const bool hasMarkerSize = (info.Type == TiffFieldType::RawBytes && info.Size == stored.Size())
                               || (info.Type == TiffFieldType::Ascii && info.Size == stored.Size() + 1);
    return hasMarkerSize && std::ranges::equal(stored, marker);
}

bool IsFollowedByPreviewAtMost(const CImageFile& page)
{
    const auto next = page.OpenNextPage();
    return next == nullptr || (next->IsAuxiliaryPage() && !next->HasNextPage());
}

void CopySourceInformation(std::span<char> field)
{
    const std::string_view text = GetSourceInformation();
    const size_t maxLength = field.size() - 1;
    text.copy(field.data(), maxLength);
    if (text.size() > maxLength) {
        ImageFileLog << "Morvel: WARNING: SourceInformation of CKestImageParameters too long. "
                     << "Truncated to '";
        ImageFileLog.Printf("%d", static_cast<int>(maxLength));
        ImageFileLog << "' characters.\r\n";
    }
}

} // namespace

void WritePrivateTiffTags(const CUnicodeString& fileName, const CKestImageParameters& parameters,
                          const SourceImageInfoRecord* source)
{
    const CPrivateTagNumbers& tags = GetPrivateTagNumbers();
    const auto firstPage = CImageFile::Open(fileName);
    CTiffFile& page = AsTiffPage(*firstPage);
    page.ReopenForUpdate();
    if (source != nullptr)
        page.SetTag(TiffFieldType::RawBytes, tags.SourceImageInfoTag, StoreRecord(*source));
    if (page.HasNextPage())
        page.SetTag(TiffFieldType::Ascii, tags.CopyPageMarkerTag, GetCopyPageMarker());
    page.SetTag(TiffFieldType::RawBytes, tags.ImageParametersTag, StoreRecord(parameters));
    page.WriteDirectory();
}

void MarkPreviewPage(const CUnicodeString& fileName)
{
    auto lastPage = CImageFile::Open(fileName);
    while (lastPage->HasNextPage())
        lastPage = lastPage->OpenNextPage();

    std::array<uint8_t, sizeof(ReducedResolutionSubfile)> subfileType;
    StoreInteger<uint32_t>(subfileType, 0, ReducedResolutionSubfile);
    CTiffFile& page = AsTiffPage(*lastPage);
    page.ReopenForUpdate();
    page.SetTag(TiffFieldType::Long, NewSubfileTypeTag, subfileType);
    page.WriteDirectory();
}

bool ReadParametersTag(const CImageFile& page, CKestImageParameters& parameters)
{
    if (!IsTiffPage(page))
        return false;
    parameters = {};
    const auto record = ReadRecordTag<CKestImageParameters>(page, GetPrivateTagNumbers().ImageParametersTag);
    if (!record)
        return false;
    if (record->Version < PageRecordVersion) {
        parameters.Flags = record->Fields.Flags;
        return false;
    }
    if (!AreParametersSound(record->Fields))
        return false;
    parameters = record->Fields;
    parameters.Tangent = rational(parameters.Tangent.Numerator(), parameters.Tangent.Denominator());
    parameters.DustArea = std::max(parameters.DustArea, CKestImageParameters::UnmeasuredDustArea);
    return true;
}

bool HasParametersTag(const CImageFile& page)
{
    CKestImageParameters parameters;
    return ReadParametersTag(page, parameters);
}

bool ReadSourceInfoTag(const CImageFile& page, SourceImageInfoRecord& source)
{
    const auto record = ReadRecordTag<SourceImageInfoRecord>(page, GetPrivateTagNumbers().SourceImageInfoTag);
    if (record)
        source = record->Fields;
    return record.has_value();
}

bool IsPreparedImageFile(const CImageFile& first, const CImageFile& second, ParametersRecord record)
{
    return IsTiffPage(first) && IsTiffPage(second) && first.ColorClass() == ImageColorClass::Bilevel
           && first.Layout().Resolution.HasSquarePixels() && (&second == &first || HasCopyPageMarker(first))
           && IsFollowedByPreviewAtMost(second) && (record == ParametersRecord::Optional || HasParametersTag(first));
}

CKestImageParameters CreateImageParameters(CCalculateSkewPump& pump, ImageParametersFlags flags)
{
    const CPageMeasurements measured = pump.CalculateSkew();
    CKestImageParameters parameters;
    CopySourceInformation(parameters.SourceInformation);
    parameters.Flags = flags;
    parameters.IsSkewReliable = measured.Skew.IsReliable;
    parameters.Tangent = measured.Skew.Tangent;
    parameters.LongestLine = measured.LongestLine;
    parameters.DustArea = measured.DustArea;
    return parameters;
}

ImageParametersFlags GetParametersFlags(PrepareImageFlags flags)
{
    return FlagIf(HasAll(flags, PrepareImageFlags::MeasureSkew), ImageParametersFlags::Skew)
           | FlagIf(HasAll(flags, PrepareImageFlags::UseBlackSquares), ImageParametersFlags::BlackSquares)
           | FlagIf(HasAll(flags, PrepareImageFlags::MeasureDust), ImageParametersFlags::Dust);
}

SkewMeasuringFlags GetMeasuringFlags(ImageParametersFlags flags)
{
    if (!HasAll(flags, ImageParametersFlags::Skew))
        return SkewMeasuringFlags::None;
    return SkewMeasuringFlags::Strokes | SkewMeasuringFlags::Separators
           | FlagIf(HasAll(flags, ImageParametersFlags::BlackSquares), SkewMeasuringFlags::BlackSquares);
}
