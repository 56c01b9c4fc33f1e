#include "JpegScanReader.h"

#include <climits>

namespace {

constexpr uint8_t StuffedZero = 0x00;

// The codes of the markers that the library reads between its scans, and the first frame marker, below which it knows
// none but the temporary one.
constexpr uint8_t FirstFrameMarker = 0xC0;
constexpr uint8_t HuffmanTablesMarker = 0xC4;
constexpr uint8_t ArithmeticConditioningMarker = 0xCC;
constexpr uint8_t ScanMarker = 0xDA;
constexpr uint8_t QuantizationTablesMarker = 0xDB;
constexpr uint8_t LineCountMarker = 0xDC;
constexpr uint8_t RestartIntervalMarker = 0xDD;
constexpr uint8_t LastApplicationMarker = JPEG_APP0 + 15;

constexpr int LengthBytes = 2;

// After its length, a scan header holds the count of its components, a selector and a byte of tables for each, and
// three bytes for the coefficients and their point transforms.
constexpr int ScanComponentBytes = 2;
constexpr int ScanCoefficientBytes = 3;

bool HasSegment(uint8_t marker)
{
    return marker == HuffmanTablesMarker || marker == ArithmeticConditioningMarker || marker == QuantizationTablesMarker
           || marker == LineCountMarker || marker == RestartIntervalMarker
           || (marker >= JPEG_APP0 && marker <= LastApplicationMarker) || marker == JPEG_COM;
}

// The library passes over a restart marker wherever it stands, and over an unknown one where it looks for a restart
// marker. An unknown one between two scans makes it refuse the stream anyway.
bool StandsAlone(uint8_t marker)
{
    return marker < FirstFrameMarker || IsRestartCode(marker);
}

} // namespace

CJpegScanReader::CJpegScanReader(const CJpegFileSource& source)
    : m_source(source)
{
}

std::optional<CJpegScanHeader> CJpegScanReader::NextScan()
{
    for (uint8_t marker = NextMarker(); marker != ScanMarker; marker = NextMarker()) {
        if (HasSegment(marker))
            SkipSegment();
        else if (!StandsAlone(marker))
            return std::nullopt; // the end of the image, or a frame or an image where none may begin
    }

    CJpegScanHeader scan;
    const int length = ReadLength();
    scan.ComponentCount = ReadByte();
    if (scan.ComponentCount < 1 || scan.ComponentCount > MAX_COMPS_IN_SCAN
        || length != LengthBytes + 1 + ScanComponentBytes * scan.ComponentCount + ScanCoefficientBytes)
        return std::nullopt;
    for (int i = 0; i < scan.ComponentCount; ++i) {
        scan.ComponentIds[i] = ReadByte();
        m_source.Skip(ScanComponentBytes - 1);
    }
    m_source.Skip(ScanCoefficientBytes);
    return scan;
}

// A marker is a prefix, any more that fill, and a code other than the zero that follows a prefix in coded data.
uint8_t CJpegScanReader::NextMarker()
{
    for (;;) {
        const std::span<const uint8_t> bytes = m_source.Peek();
        const size_t dataBytes = std::ranges::find(bytes, JpegMarkerPrefix) - bytes.begin();
        if (dataBytes == bytes.size()) {
            m_source.Skip(dataBytes);
            continue;
        }

        m_source.Skip(dataBytes + 1);
        uint8_t code = ReadByte();
        while (code == JpegMarkerPrefix)
            code = ReadByte();
        if (code != StuffedZero)
            return code;
    }
}

uint8_t CJpegScanReader::ReadByte()
{
    const uint8_t byte = m_source.Peek().front();
    m_source.Skip(1);
    return byte;
}

int CJpegScanReader::ReadLength()
{
    const int high = ReadByte();
    return high << CHAR_BIT | ReadByte();
}

// A length that does not cover itself covers nothing more, as the library takes it.
void CJpegScanReader::SkipSegment()
{
    m_source.Skip(std::max(ReadLength() - LengthBytes, 0));
}
