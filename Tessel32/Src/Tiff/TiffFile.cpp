#include "TiffFile.h"

#include "ReadStrips.h"
#include "ReadTiffPump.h"
#include "TiffImage.h"
#include "WriteTiffPump.h"

namespace {

// The header is a signature, followed by the link to the first directory.
constexpr uint32_t HeaderLinkPosition = 4;
using CSignature = std::array<uint8_t, HeaderLinkPosition>;
constexpr CSignature LittleEndianSignature{'I', 'I', 42, 0};
constexpr CSignature BigEndianSignature{'M', 'M', 0, 42};

// BigTIFF, whose offsets have 64 bits, has the version 43 and then the size of its offsets.
using CBigTiffSignature = std::array<uint8_t, 6>;
constexpr CBigTiffSignature LittleEndianBigTiffSignature{'I', 'I', 43, 0, 8, 0};
constexpr CBigTiffSignature BigEndianBigTiffSignature{'M', 'M', 0, 43, 0, 8};

template<size_t Size>
bool StartsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, Size>& signature)
{
    return bytes.size() >= Size && std::ranges::equal(bytes.first(Size), signature);
}

ImageCompression ToImageCompression(TiffCompression compression)
{
    // The two share their numbers but for this one.
    return compression == TiffCompression::PackBits ? ImageCompression::RunLength
                                                    : ImageCompression{ToNumber(compression)};
}

TiffCompression ChooseCompression(ImageCompression compression, ImageColorClass colorClass)
{
    const bool isBilevel = colorClass == ImageColorClass::Bilevel;
    switch (compression) {
    case ImageCompression::Default:
        return isBilevel ? TiffCompression::CcittT6 : TiffCompression::Jpeg;
    case ImageCompression::None:
        return TiffCompression::None;
    case ImageCompression::Ccitt1D:
        Assert(isBilevel);
        return TiffCompression::Ccitt1D;
    case ImageCompression::CcittT6:
        Assert(isBilevel);
        return TiffCompression::CcittT6;
    case ImageCompression::Lzw:
        Assert(colorClass != ImageColorClass::Color);
        return TiffCompression::Lzw;
    case ImageCompression::Jpeg:
        Assert(!isBilevel);
        return TiffCompression::Jpeg;
    case ImageCompression::RunLength:
        Assert(colorClass != ImageColorClass::Color);
        return TiffCompression::PackBits;
    default:
        GenAssert();
    }
}

// Grey JPEG pages say WhiteIsZero like the others, although their samples are luminance: stored files are like that.
TiffPhotometric ChoosePhotometric(TiffCompression compression, ImageColorClass colorClass)
{
    if (colorClass != ImageColorClass::Color)
        return TiffPhotometric::WhiteIsZero;
    return compression == TiffCompression::Jpeg ? TiffPhotometric::YCbCr : TiffPhotometric::RGB;
}

// The bytes that the ranges cover, as ranges that are sorted and apart.
CArray<CFileRange> Merged(CArray<CFileRange> ranges)
{
    std::ranges::sort(ranges, {}, &CFileRange::Begin);
    CArray<CFileRange> merged;
    for (const CFileRange& range : ranges) {
        if (range.Begin == range.End)
            continue;
        if (!merged.IsEmpty() && range.Begin <= merged.Last().End)
            merged.Last().End = std::max(merged.Last().End, range.End);
        else
            merged.Add(range);
    }
    return merged;
}

} // namespace

bool IsTiffSignature(std::span<const uint8_t> firstBytes)
{
    return StartsWith(firstBytes, LittleEndianSignature) || StartsWith(firstBytes, BigEndianSignature);
}

bool IsBigTiffSignature(std::span<const uint8_t> firstBytes)
{
    return StartsWith(firstBytes, LittleEndianBigTiffSignature) || StartsWith(firstBytes, BigEndianBigTiffSignature);
}

CTiffFile::CTiffFile() = default;
CTiffFile::~CTiffFile() = default;

bool CTiffFile::HasNextPage() const
{
    return m_directory->NextDirectoryOffset() != 0;
}

bool CTiffFile::IsAuxiliaryPage() const
{
    return m_directory->Page().IsAuxiliary;
}

bool CTiffFile::SwapPageWithFirst(int pageIndex)
{
    const int index = static_cast<int16_t>(pageIndex);
    if (index == 0)
        return true;
    if (index < 0 || index >= m_pageTable.Size())
        return false;

    const CPageRecord& first = m_pageTable.First();
    const CPageRecord& other = m_pageTable[index];
    const uint32_t afterOther = index + 1 < m_pageTable.Size() ? m_pageTable[index + 1].Directory : 0;

    ReopenForWriting();
    const CTiffStream stream(GetFile(), m_byteOrder);
    stream.WriteLong(first.Link, other.Directory);
    stream.WriteLong(other.Link, first.Directory);
    stream.WriteLong(first.NextLink, afterOther);
    stream.WriteLong(other.NextLink, index == 1 ? first.Directory : m_pageTable[1].Directory);
    GetFile().Close();
    return true;
}

std::unique_ptr<CPump> CTiffFile::CreateReadPump(CLineRange lines, ImageColorType colorType) const
{
    Assert(m_mode == Mode::Read);
    return std::make_unique<CReadTiffPump>(*m_directory, colorType, lines, m_isInverted);
}

std::unique_ptr<CPump> CTiffFile::CreateWritePump()
{
    Assert(m_mode == Mode::Write);
    return std::make_unique<CWriteTiffPump>(*m_directory, m_layout.ColorType);
}

bool CTiffFile::IsBlackIsZero() const
{
    return m_directory->Page().Photometric == TiffPhotometric::BlackIsZero;
}

bool CTiffFile::IsBigEndian() const
{
    return m_byteOrder == std::endian::big;
}

bool CTiffFile::IsNormalFillOrder() const
{
    return m_directory->Page().FillOrder == TiffFillOrder::HighBitFirst;
}

void CTiffFile::ReopenForUpdate()
{
    Assert(m_mode == Mode::Read);
    m_mode = Mode::Write;
    ReopenForWriting();
}

void CTiffFile::WriteDirectory()
{
    Assert(m_mode == Mode::Write);
    m_directory->WriteIfd();
}

void CTiffFile::SetTag(TiffFieldType type, uint16_t tag, std::span<const uint8_t> data)
{
    const int valueBytes = GetFieldBytes(type);
    Assert(valueBytes != 0 && data.size() % valueBytes == 0);

    CTiffEntry entry{TiffTag{tag}, type, CArray<uint8_t>(data)};
    if (type == TiffFieldType::Ascii) {
        Assert(std::ranges::count(data, 0) == 0);
        entry.Data.Add(0);
    }
    m_directory->SetEntry(std::move(entry));
}

int CTiffFile::GetTag(uint16_t tag, TiffFieldType& type, std::span<uint8_t> buffer) const
{
    m_directory->GetTagData(TiffTag{tag}, type, buffer);
    return m_directory->GetTagDataSize(TiffTag{tag});
}

void CTiffFile::SetResolution(const CResolution& resolution)
{
    m_directory->SetResolution(resolution);
}

void CTiffFile::ReadHeader()
{
    ReadByteOrder();
    ReadPageTable();
    ReadDirectory(m_pageTable.First().Directory, HeaderLinkPosition);
}

void CTiffFile::WriteHeader()
{
    StartDirectory(HeaderLinkPosition);

    // The link stays 0 until the page is finished.
    std::array<uint8_t, HeaderLinkPosition + sizeof(uint32_t)> header{};
    std::ranges::copy(LittleEndianSignature, header.begin());
    CTiffStream(GetFile(), m_byteOrder).Write(0, header);
}

// Pages whose strips share their bytes would let a small file claim any number of costly pages, as strips within a
// page would, so the strips of a page may use no byte of those of an earlier one.
void CTiffFile::ReadPageAfter(const CImageFile& previous)
{
    const auto* const page = dynamic_cast<const CTiffFile*>(&previous);
    Assert(page != nullptr);
    m_byteOrder = page->m_byteOrder;
    ReadDirectory(page->m_directory->NextDirectoryOffset(), page->m_directory->NextLinkPosition());

    const int64_t fileLength = GetFile().GetLength();
    m_earlierStrips = page->m_earlierStrips;
    m_earlierStrips.Append(GetStripExtents(page->m_directory->Page(), fileLength));
    m_earlierStrips = Merged(std::move(m_earlierStrips));
    CArray<CFileRange> extents = Merged(GetStripExtents(m_directory->Page(), fileLength));
    extents.Append(m_earlierStrips);
    if (HasSharedBytes(std::move(extents)))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, GetFileName());
}

void CTiffFile::StartPageAfter(const CImageFile& previous)
{
    const auto* const page = dynamic_cast<const CTiffFile*>(&previous);
    Assert(page != nullptr);
    m_byteOrder = page->m_byteOrder;
    StartDirectory(page->m_mode == Mode::Write ? page->m_directory->NextLinkPosition()
                                               : page->m_pageTable.Last().NextLink);
}

bool CTiffFile::IsAtEndOf(CFileExt& file) const
{
    return m_directory->IsAtEndOf(file);
}

// Every header is longer than either signature, so only a file that is cut short fails to give one.
void CTiffFile::ReadByteOrder()
{
    CBigTiffSignature start;
    CTiffStream(GetFile(), m_byteOrder).Read(0, start);
    if (IsBigTiffSignature(start))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, GetFileName());
    if (!IsTiffSignature(start))
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, GetFileName());
    m_byteOrder = StartsWith(start, BigEndianSignature) ? std::endian::big : std::endian::little;
}

// Follows the links alone, without reading any entry.
void CTiffFile::ReadPageTable()
{
    const CTiffStream stream(GetFile(), m_byteOrder);
    uint32_t link = HeaderLinkPosition;
    while (const uint32_t directory = stream.ReadLong(link)) {
        // A loop soon comes to the page that lies half-way along the chain so far.
        if (!m_pageTable.IsEmpty() && directory == m_pageTable[m_pageTable.Size() / 2].Directory)
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, GetFileName());
        link = m_pageTable.Add({directory, link, CTiffImage::FindNextLink(stream, directory)}).NextLink;
    }
    if (m_pageTable.IsEmpty())
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, GetFileName());
}

void CTiffFile::ReadDirectory(uint32_t offset, uint32_t linkPosition)
{
    m_directory = std::make_unique<CTiffImage>(CTiffStream(GetFile(), m_byteOrder), linkPosition);
    m_directory->ReadDirectory(offset);

    const CTiffPage& page = m_directory->Page();
    m_layout.Width = page.Width;
    m_layout.Height = page.Height;
    m_layout.Resolution = page.Resolution;
    m_encoding = {ImageFileFormat::Tiff, ToImageCompression(page.Compression), page.Depth};
    m_colorClass = page.ColorClass();
}

void CTiffFile::StartDirectory(uint32_t linkPosition)
{
    Assert(IsTiffFormat(m_encoding.Format));
    m_colorClass = m_encoding.Depth.ColorClass();

    CTiffPage page;
    page.Width = m_layout.Width;
    page.Height = m_layout.Height;
    page.Depth = m_encoding.Depth;
    page.Resolution = m_layout.Resolution;
    page.Compression = ChooseCompression(m_encoding.Compression, m_colorClass);
    page.Photometric = ChoosePhotometric(page.Compression, m_colorClass);

    m_encoding.Compression = ToImageCompression(page.Compression);
    m_mode = Mode::Write;
    m_directory = std::make_unique<CTiffImage>(CTiffStream(GetFile(), m_byteOrder), linkPosition);
    m_directory->InitWriter(page);
}

void CTiffFile::ReopenForWriting()
{
    const CUnicodeString name = GetFileName();
    GetFile().Close();
    GetFile().Open(name, FileMode::Write | FileMode::DenyWrite);
}
