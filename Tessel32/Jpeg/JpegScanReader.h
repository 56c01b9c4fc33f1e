#pragma once

#include "JpegFileSource.h"

// Of a scan header: the components that the scan codes, by the numbers that the frame gives them.
struct CJpegScanHeader {
    std::array<uint8_t, MAX_COMPS_IN_SCAN> ComponentIds{};
    int ComponentCount = 0;

    std::span<const uint8_t> Components() const { return std::span(ComponentIds).first(ComponentCount); }
};

// Reads the headers of the scans ahead of a decompressor, from where its source stands, and leaves the source there.
// It takes the bytes that the decompressor would get, and finds the markers as the library does: a stream that is cut
// short ends with the end-of-image marker that the source supplies. Its work is linear in the stream, whatever that
// claims.
class CJpegScanReader {
public:
    explicit CJpegScanReader(const CJpegFileSource& source);

    // None at the end of the image, or where the library would refuse the stream, so that nothing after it is decoded.
    std::optional<CJpegScanHeader> NextScan();

private:
    uint8_t NextMarker();
    uint8_t ReadByte();
    int ReadLength();
    void SkipSegment();

    CJpegFileSource m_source;
};
