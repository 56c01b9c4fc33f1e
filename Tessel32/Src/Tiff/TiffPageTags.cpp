/*
 * Translates between the raw entries of a directory and a CTiffPage. ReadPageTags runs a
 * CPageTagReader, which fills one page step by step, each step relying on fields that earlier ones
 * have set and checked. CheckValid stops at a malformed page, and CheckSupported at a sound one
 * that has no reader here. SetPageTags goes the other way and sets entries from the page in no
 * particular order, so its caller sorts them.
 */
#include "TiffPageTags.h"

#include <array>
#include <bit>
#include <climits>
#include <optional>

namespace {

enum class ResolutionUnit : uint16_t { None = 1, Inch = 2, Centimetre = 3 };
enum class JpegProcess : uint16_t { Baseline = 1, Lossless = 14 };
enum class PlanarConfiguration : uint16_t { Contiguous = 1, Separate = 2 };

// Bits of NewSubfileType.
constexpr uint32_t ReducedResolutionBit = 0x1;
constexpr uint32_t TransparencyMaskBit = 0x4;

// SubfileType is a plain number, not a set of bits, so it is compared as a whole.
constexpr uint32_t ReducedResolutionSubfileType = 2;

// Bits of T4Options.
constexpr uint32_t TwoDimensionalBit = 0x1;
constexpr uint32_t UncompressedModeBit = 0x2;

constexpr uint32_t NoPredictor = 1;
constexpr uint32_t MaxGrayBits = 16;
constexpr uint32_t ColorSampleBits = 8;

template<class T>
constexpr bool IsOneOf(T value, std::initializer_list<T> choices)
{
    return std::ranges::find(choices, value) != choices.end();
}

// Serves for one Read, which moves the page out. It keeps references only, so the entries and the
// file name must outlive it.
class CPageTagReader {
public:
    CPageTagReader(const CTiffEntries& entries, const CUnicodeString& fileName)
        : m_entries(entries)
        , m_fileName(fileName)
    {
    }

    CTiffPage Read();

private:
    void ReadOption(const CTiffEntry& entry);
    int ReadSize(TiffTag tag) const;
    void ReadCoding();
    void ReadRowsPerStrip();
    void ReadResolution();
    std::optional<int> ReadDots(TiffTag tag) const;
    int ToWholeDots(int64_t numerator, int64_t denominator) const;
    void ReadDepth();
    bool HasSeparatePlanes() const;
    void ReadGrayDepth();
    void ReadColorDepth(uint32_t samples);
    void ReadPalette();
    void ReadJpegHeader();
    void ReadStrips();

    const CTiffEntry& Required(TiffTag tag) const;
    const CTiffEntry& Integers(const CTiffEntry& entry, int count) const;
    // Takes an integer entry of whatever width, for tags that writers store in more than one.
    // Short and Single insist on the exact type.
    uint32_t Integer(const CTiffEntry& entry) const { return Integers(entry, 1).Number(0); }
    uint32_t Single(const CTiffEntry& entry, TiffFieldType type) const;
    uint32_t Short(const CTiffEntry& entry) const { return Single(entry, TiffFieldType::Short); }

    // The default stands in for a missing tag only. An entry of another type or count is still an
    // error, not a reason to use the default.
    template<class T>
    T ShortOr(TiffTag tag, T missing) const
    {
        const CTiffEntry* const entry = m_entries.FindEntry(tag);
        return entry == nullptr ? missing : static_cast<T>(Short(*entry));
    }

    uint32_t LongOr(TiffTag tag, uint32_t missing) const
    {
        const CTiffEntry* const entry = m_entries.FindEntry(tag);
        return entry == nullptr ? missing : Single(*entry, TiffFieldType::Long);
    }

    // The default argument is evaluated where the check is called, so the error carries the place
    // of the failed check and not of this helper.
    void CheckValid(bool isValid, std::source_location location = std::source_location::current()) const
    {
        if (!isValid)
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName, location);
    }

    void CheckSupported(bool isSupported, std::source_location location = std::source_location::current()) const
    {
        if (!isSupported)
            GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName, location);
    }

    const CTiffEntries& m_entries;
    const CUnicodeString& m_fileName;
    CTiffPage m_page;
};

// The order of the steps matters. The rows per strip are limited by the height, the photometric
// and the compression decide how the depth is read, and the strips need the height, the depth and
// the JPEG header.
CTiffPage CPageTagReader::Read()
{
    for (const CTiffEntry& entry : m_entries.All())
        ReadOption(entry);
    m_page.Width = ReadSize(TiffTag::ImageWidth);
    m_page.Height = ReadSize(TiffTag::ImageLength);
    ReadCoding();
    ReadRowsPerStrip();
    ReadResolution();
    ReadDepth();
    // A page with a tile width has tiles in place of strips, and of the stream of a JPEG page, whatever else it has.
    CheckSupported(m_entries.FindEntry(TiffTag::TileWidth) == nullptr);
    if (m_page.Compression == TiffCompression::Jpeg)
        ReadJpegHeader();
    ReadStrips();
    return std::move(m_page);
}

void CPageTagReader::ReadOption(const CTiffEntry& entry)
{
    switch (entry.Tag) {
    case TiffTag::NewSubfileType:
        // Either of the two subfile tags can mark the page, so the bits are added to what the
        // other has set. A value of 2 has neither bit and leaves the page an ordinary one.
        m_page.IsAuxiliary |= (Integer(entry) & (ReducedResolutionBit | TransparencyMaskBit)) != 0;
        break;
    case TiffTag::SubfileType:
        m_page.IsAuxiliary |= Short(entry) == ReducedResolutionSubfileType;
        break;
    case TiffTag::FillOrder:
        m_page.FillOrder = static_cast<TiffFillOrder>(Short(entry));
        CheckSupported(IsOneOf(m_page.FillOrder, {TiffFillOrder::HighBitFirst, TiffFillOrder::LowBitFirst}));
        break;
    case TiffTag::T4Options:
        // With options of 5, the uncompressed bit is clear and the two-dimensional bit is set, so
        // the page is accepted as two-dimensional. The check holds whatever the compression is.
        CheckSupported((Integer(entry) & UncompressedModeBit) == 0);
        m_page.HasTwoDimensionalT4 = (Integer(entry) & TwoDimensionalBit) != 0;
        break;
    case TiffTag::T6Options:
        CheckSupported(Integer(entry) == 0);
        break;
    case TiffTag::Predictor:
        CheckSupported(Short(entry) == NoPredictor);
        break;
    default:
        break;
    }
}

// A count of pixels above the signed range turns negative in the cast, so 0xFFFFFFFF becomes -1
// and is malformed, not merely too large.
int CPageTagReader::ReadSize(TiffTag tag) const
{
    const auto pixels = static_cast<int32_t>(Integer(Required(tag)));
    CheckValid(pixels >= 1);
    CheckSupported(pixels <= MaxImageSize);
    return pixels;
}

void CPageTagReader::ReadCoding()
{
    m_page.Compression = ShortOr(TiffTag::Compression, TiffCompression::None);
    // The range takes the codes 1 to 6, while PackBits stands far outside it and is named on its
    // own. A code of 0 or 7 is refused.
    CheckSupported((m_page.Compression >= TiffCompression::None && m_page.Compression <= TiffCompression::Jpeg)
                   || m_page.Compression == TiffCompression::PackBits);

    m_page.Photometric = ShortOr(TiffTag::PhotometricInterpretation, TiffPhotometric::WhiteIsZero);
    // The comparison admits 0 to 3, and the values between Palette and YCbCr are refused.
    // ReadDepth relies on this when it treats whatever is left as gray.
    CheckSupported(m_page.Photometric <= TiffPhotometric::Palette || m_page.Photometric == TiffPhotometric::YCbCr);
}

// Without the tag, the page is one strip. Writers may give more rows than the page has, even
// 0xFFFFFFFF, so the value is cut to the height while still unsigned: for 2200 lines it becomes
// 2200. A value of 0 is malformed, since ReadStrips divides by it.
void CPageTagReader::ReadRowsPerStrip()
{
    m_page.RowsPerStrip = m_page.Height;
    if (const CTiffEntry* const entry = m_entries.FindEntry(TiffTag::RowsPerStrip))
        m_page.RowsPerStrip = static_cast<int>(std::min<uint32_t>(Integer(*entry), m_page.Height));
    CheckValid(m_page.RowsPerStrip >= 1);
}

void CPageTagReader::ReadResolution()
{
    const std::optional<int> dotsX = ReadDots(TiffTag::XResolution);
    const std::optional<int> dotsY = ReadDots(TiffTag::YResolution);
    const ResolutionUnit unit = ShortOr(TiffTag::ResolutionUnit, ResolutionUnit::Inch);
    CheckSupported(unit >= ResolutionUnit::None && unit <= ResolutionUnit::Centimetre);
    // Without a unit the two numbers give only a proportion, so the page keeps its default
    // resolution.
    if (unit == ResolutionUnit::None)
        return;

    const rational unitsPerInch = unit == ResolutionUnit::Centimetre ? CentimetresPerInch : 1;
    // At 100 dots per centimetre this gives 100 * 2.54 = 254 dots per inch.
    const auto perInch = [&](int64_t dots) {
        return ToWholeDots(dots * unitsPerInch.Numerator(), unitsPerInch.Denominator());
    };
    // Each axis is set by itself, so one that gives no usable value keeps its default while the
    // other is taken from the file.
    if (dotsX)
        m_page.Resolution.X = perInch(*dotsX);
    if (dotsY)
        m_page.Resolution.Y = perInch(*dotsY);
}

// Whole dots per unit; none when the tag is missing or gives less than one. Both terms of a rational are unsigned.
std::optional<int> CPageTagReader::ReadDots(TiffTag tag) const
{
    const CTiffEntry* const entry = m_entries.FindEntry(tag);
    if (entry == nullptr)
        return std::nullopt;
    // Single has made sure of exactly one rational, whose two terms are the numbers 0 and 1. In 64
    // bits, a numerator above the signed 32-bit range stays positive.
    const int64_t numerator = Single(*entry, TiffFieldType::Rational);
    const int dots = ToWholeDots(numerator, entry->Number(1));
    return dots >= 1 ? std::optional(dots) : std::nullopt;
}

// A denominator of 0 and a result too large for an int end in the same error, so a caller gets a
// number that it can use.
int CPageTagReader::ToWholeDots(int64_t numerator, int64_t denominator) const
{
    if (denominator != 0) {
        const int64_t dots = RoundToWholeDots(numerator, denominator);
        if (std::in_range<int32_t>(dots))
            return static_cast<int>(dots);
    }
    GenCheckExt(ERR_TSL32_INCORRECT_RESOLUTION, m_fileName);
}

// The photometric chooses the rules. Without SamplesPerPixel, an RGB page is taken to have all its
// colour samples, but a YCbCr page only one.
void CPageTagReader::ReadDepth()
{
    CheckSupported(!HasSeparatePlanes());
    if (m_page.Photometric == TiffPhotometric::RGB) {
        const auto samples = ShortOr<uint32_t>(TiffTag::SamplesPerPixel, ColorPixelBytes);
        CheckSupported(samples == ColorPixelBytes);
        ReadColorDepth(samples);
    } else if (m_page.Photometric == TiffPhotometric::YCbCr) {
        const auto samples = ShortOr<uint32_t>(TiffTag::SamplesPerPixel, 1);
        CheckSupported(samples == 1 || samples == ColorPixelBytes);
        ReadColorDepth(samples);
    } else if (m_page.Photometric == TiffPhotometric::Palette) {
        ReadPalette();
    } else {
        ReadGrayDepth();
    }
}

// Of a single sample, both configurations store the same bytes. Entries of other forms are left to the checks of the
// depth.
bool CPageTagReader::HasSeparatePlanes() const
{
    // This test raises no error, so an entry of the wrong type counts as absent here and the later
    // steps report it.
    const auto isNumber = [](const CTiffEntry* entry) { return entry != nullptr && entry->HoldsIntegers(); };
    const CTiffEntry* const planes = m_entries.FindEntry(TiffTag::PlanarConfiguration);
    const CTiffEntry* const samples = m_entries.FindEntry(TiffTag::SamplesPerPixel);
    // These are the same defaults that ReadDepth uses. Separate planes with 3 samples are refused,
    // and with 1 sample they pass.
    const uint32_t impliedSamples = m_page.Photometric == TiffPhotometric::RGB ? ColorPixelBytes : 1;
    return isNumber(planes) && planes->Number(0) == ToNumber(PlanarConfiguration::Separate)
           && (isNumber(samples) ? samples->Number(0) : impliedSamples) > 1;
}

// A missing tag means 1 bit. From 1 to 16 bits are taken, 0 is malformed, and 17 or more has no
// reader.
void CPageTagReader::ReadGrayDepth()
{
    const auto bits = ShortOr<uint32_t>(TiffTag::BitsPerSample, 1);
    CheckValid(bits >= 1);
    CheckSupported(bits <= MaxGrayBits);
    m_page.Depth = {static_cast<int>(bits), 1};
}

// The tag must list one number per sample, each of them 8. For three samples 8, 8, 8 passes, while
// 8, 8, 4 or a lone 8 is refused.
void CPageTagReader::ReadColorDepth(uint32_t samples)
{
    const CTiffEntry& bits = Required(TiffTag::BitsPerSample);
    m_page.Depth = {ColorSampleBits, static_cast<int>(samples)};
    CheckSupported(bits.Count() == m_page.Depth.SamplesPerPixel);
    CheckValid(bits.HoldsIntegers());
    for (int sample = 0; sample < bits.Count(); ++sample)
        CheckSupported(bits.Number(sample) == ColorSampleBits);
}

// Writers make palettes of 1, 2, 4 and 8 bits, whose indexes fill a byte evenly. A palette of another depth is valid,
// but has no reader, and so is one of 1 bit in a fax code, which is made for pages of that depth.
void CPageTagReader::ReadPalette()
{
    const uint32_t bits = Short(Required(TiffTag::BitsPerSample));
    CheckValid(bits >= 1);
    CheckSupported(std::has_single_bit(bits) && bits <= MaxPaletteBits);
    const bool isFaxCoded =
        IsOneOf(m_page.Compression, {TiffCompression::Ccitt1D, TiffCompression::CcittT4, TiffCompression::CcittT6});
    // This check comes first to tell two failures apart. A palette in JPEG, or one of 4 bits in a
    // fax code, is malformed, while one of 1 bit in a fax code passes here and is then refused as
    // unsupported.
    CheckValid(IsOneOf(m_page.Compression, {TiffCompression::None, TiffCompression::Lzw, TiffCompression::PackBits})
               || (isFaxCoded && bits == 1));
    CheckSupported(!isFaxCoded);
    m_page.Depth = {static_cast<int>(bits), 1};

    // All reds, then all greens, then all blues, of 16 bits each.
    const int colors = 1 << bits;
    // With 4 bits there are 16 colours and 48 numbers, and colour 5 takes its red from 5, its
    // green from 21 and its blue from 37.
    const CTiffEntry& map = Integers(Required(TiffTag::ColorMap), ColorPixelBytes * colors);
    // Only the upper half of a 16-bit level is kept, so 0xFFFF becomes 0xFF and 0x80FF becomes
    // 0x80.
    const auto highByte = [&map](int index) { return static_cast<uint8_t>(map.Number(index) >> CHAR_BIT); };
    for (int i = 0; i < colors; ++i)
        m_page.Palette.Add(
            {.rgbBlue = highByte(2 * colors + i), .rgbGreen = highByte(colors + i), .rgbRed = highByte(i)});
}

// The stream states its process, which some writers leave out of the tags. A length of 0, or none, is not known.
void CPageTagReader::ReadJpegHeader()
{
    const auto process = ShortOr(TiffTag::JPEGProc, JpegProcess::Baseline);
    CheckValid(process == JpegProcess::Baseline || process == JpegProcess::Lossless);
    m_page.JpegHeader = {LongOr(TiffTag::JPEGInterchangeFormat, 0), LongOr(TiffTag::JPEGInterchangeFormatLength, 0)};

    // A stream at 0 is none. Without one, the tables of the stream stand in tags of their own, of which every process
    // has the DC tables: a form that has no reader.
    if (m_page.JpegHeader.Offset == 0) {
        // No page without a stream gets past these two checks. The first only decides which error
        // it raises, so ReadStrips can count on a header offset other than 0.
        CheckValid(m_entries.FindEntry(TiffTag::JPEGDCTables) != nullptr);
        CheckSupported(false);
    }
}

void CPageTagReader::ReadStrips()
{
    // A page of 100 lines with 30 rows per strip has 4 strips, and the last holds the 10 lines
    // that remain.
    const int stripCount = CeilDiv(m_page.Height, m_page.RowsPerStrip);
    // Some writers of a JPEG page in one strip leave its place out, as the whole stream stands where its header does.
    if (m_page.Compression == TiffCompression::Jpeg && stripCount == 1
        && m_entries.FindEntry(TiffTag::StripOffsets) == nullptr) {
        m_page.Strips.Add(m_page.JpegHeader);
        return;
    }

    // There must be exactly one offset for each strip. Too many are as malformed as too few.
    const CTiffEntry& offsets = Integers(Required(TiffTag::StripOffsets), stripCount);
    const CTiffEntry* const sizes = m_entries.FindEntry(TiffTag::StripByteCounts);
    const bool isUnpacked = m_page.Compression == TiffCompression::None;

    m_page.Strips.Reserve(stripCount);
    for (int strip = 0; strip < stripCount; ++strip) {
        const uint32_t rows = std::min(m_page.RowsPerStrip, m_page.Height - strip * m_page.RowsPerStrip);
        // The size of an unpacked strip follows from its rows. That of a coded strip cannot be
        // told without decoding, so it gets the mark for unknown.
        const uint32_t impliedSize = isUnpacked ? rows * m_page.LineBytes() : CTiffRange::UnknownSize;
        const uint32_t size = sizes == nullptr ? impliedSize : Integers(*sizes, stripCount).Number(strip);
        // Unpacked strips must have just the bytes of their rows. The last one is let off and
        // keeps whatever count the file gives, which may be that of a full strip.
        CheckValid(!isUnpacked || size == impliedSize || strip == stripCount - 1);
        m_page.Strips.Add({offsets.Number(strip), size});
    }
}

// The reference points into the entries of the directory, so it stays good as long as they do.
const CTiffEntry& CPageTagReader::Required(TiffTag tag) const
{
    const CTiffEntry* const entry = m_entries.FindEntry(tag);
    CheckValid(entry != nullptr);
    return *entry;
}

// Returns the entry it was given, so that a check and the use of the numbers can stand in one
// expression.
const CTiffEntry& CPageTagReader::Integers(const CTiffEntry& entry, int count) const
{
    CheckValid(entry.HoldsIntegers() && entry.Count() == count);
    return entry;
}

// The type must match exactly: a Long where a Short is due is malformed. Of a rational, the result
// is the numerator alone.
uint32_t CPageTagReader::Single(const CTiffEntry& entry, TiffFieldType type) const
{
    CheckValid(entry.Type == type && entry.Count() == 1);
    return entry.Number(0);
}

// The cast lets enumerations and plain integers share one way in. The value must fit the type that
// is named, as nothing here checks it.
template<class T>
void SetNumber(CTiffEntries& entries, TiffTag tag, TiffFieldType type, T value)
{
    entries.SetEntry(CTiffEntry::FromNumbers(tag, type, std::array{static_cast<uint32_t>(value)}));
}

void SetResolutionTag(CTiffEntries& entries, TiffTag tag, rational dotsPerInch)
{
    const std::array terms{static_cast<uint32_t>(dotsPerInch.Numerator()),
                           static_cast<uint32_t>(dotsPerInch.Denominator())};
    entries.SetEntry(CTiffEntry::FromNumbers(tag, TiffFieldType::Rational, terms));
}

// The offsets and the sizes are parallel lists in the order of the strips, top to bottom. All
// strips must have been added by now, for later ones would not reach the entries.
void SetStripTags(const CTiffPage& page, CTiffEntries& entries)
{
    CArray<uint32_t> offsets;
    CArray<uint32_t> sizes;
    for (const CTiffRange& strip : page.Strips) {
        offsets.Add(strip.Offset);
        sizes.Add(strip.Size);
    }
    SetNumber(entries, TiffTag::RowsPerStrip, TiffFieldType::Long, page.RowsPerStrip);
    entries.SetEntry(CTiffEntry::FromNumbers(TiffTag::StripOffsets, TiffFieldType::Long, offsets));
    entries.SetEntry(CTiffEntry::FromNumbers(TiffTag::StripByteCounts, TiffFieldType::Long, sizes));
}

void SetDepthTags(const CTiffPage& page, CTiffEntries& entries)
{
    const auto [bits, samples] = page.Depth;
    Assert(page.Photometric != TiffPhotometric::Palette);
    SetNumber(entries, TiffTag::PhotometricInterpretation, TiffFieldType::Short, page.Photometric);
    // One number per sample, all alike: 8 bits and 3 samples give 8, 8, 8, which is the form that
    // ReadColorDepth asks for.
    entries.SetEntry(
        CTiffEntry::FromNumbers(TiffTag::BitsPerSample, TiffFieldType::Short, CArray<uint32_t>(samples, bits)));
    if (IsOneOf(page.Photometric, {TiffPhotometric::RGB, TiffPhotometric::YCbCr}))
        SetNumber(entries, TiffTag::SamplesPerPixel, TiffFieldType::Short, samples);
}

void SetJpegTags(const CTiffPage& page, CTiffEntries& entries)
{
    SetNumber(entries, TiffTag::JPEGProc, TiffFieldType::Short, JpegProcess::Baseline);
    SetNumber(entries, TiffTag::JPEGInterchangeFormat, TiffFieldType::Long, page.JpegHeader.Offset);
    SetNumber(entries, TiffTag::JPEGInterchangeFormatLength, TiffFieldType::Long, page.JpegHeader.Size);
    // An interval of 0 says that the stream has no restart markers.
    SetNumber(entries, TiffTag::JPEGRestartInterval, TiffFieldType::Short, 0);
}

} // namespace

CTiffPage ReadPageTags(const CTiffEntries& entries, const CUnicodeString& fileName)
{
    return CPageTagReader(entries, fileName).Read();
}

// The page must be complete, with its height known and its strips in place, as the entries are a
// snapshot of it.
void SetPageTags(const CTiffPage& page, CTiffEntries& entries)
{
    SetNumber(entries, TiffTag::ImageWidth, TiffFieldType::Long, page.Width);
    SetNumber(entries, TiffTag::ImageLength, TiffFieldType::Long, page.Height);
    SetNumber(entries, TiffTag::Compression, TiffFieldType::Short, page.Compression);

    // Without a unit, the resolution is in inches.
    SetResolutionTag(entries, TiffTag::XResolution, page.Resolution.X);
    SetResolutionTag(entries, TiffTag::YResolution, page.Resolution.Y);
    // A unit left from before would change the meaning of the numbers: 300 dots with a unit of
    // centimetres would be read as 762 per inch.
    entries.RemoveEntry(TiffTag::ResolutionUnit);

    SetStripTags(page, entries);
    SetDepthTags(page, entries);
    if (page.Compression == TiffCompression::Jpeg && page.Photometric != TiffPhotometric::RGB)
        SetJpegTags(page, entries);
}
