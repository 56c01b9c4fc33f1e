#pragma once

// Pages in TIFF files, for the tests of what reads and writes them.

#include "TiffFile.h"

#include "Pixels.h"

#include <array>
#include <map>
#include <string>

// Both store the page uncompressed, as a new file or at the end of one.
void WriteTiffPage(const CUnicodeString& fileName, const CPixels& page, ImageColorType type,
                   const CResolution& resolution = DefaultResolution);
void AppendTiffPage(const CUnicodeString& fileName, const CPixels& page, ImageColorType type,
                    const CResolution& resolution = DefaultResolution);

// On the first page.
void SetTiffTag(const CUnicodeString& fileName, TiffFieldType type, uint16_t tag, const Bytes& data);

// Reads a file of any other format too. A colour page comes as RGB.
CPixels ReadTiffPage(const CUnicodeString& fileName, int pageIndex = 0);

// Valid files of the kinds that are not read, each of one colour page that libtiff writes.
enum class UnreadTiffKind { Tiled, SeparatePlanes, BigTiff };
inline constexpr std::array AllUnreadTiffKinds{UnreadTiffKind::Tiled, UnreadTiffKind::SeparatePlanes,
                                               UnreadTiffKind::BigTiff};

void WriteUnreadTiff(const std::string& path, UnreadTiffKind kind);

// A page as libtiff sees it.
struct CTiffDirectory {
    CSize Size;
    int Compression = 0;
    int SamplesPerPixel = 0;
    uint32_t SubfileType = 0;
    float XResolution = 0;
    float YResolution = 0;
    std::map<uint32_t, Bytes> PrivateTags;
};

std::vector<CTiffDirectory> ReadTiffDirectories(const std::string& path);

// Per-pixel models.
CPixels Mirrored(const CPixels& page);
CPixels Turned(const CPixels& page, ImageRotation rotation);
CPixels Inverted(CPixels page);
CPixels Cropped(const CPixels& page, const CRect& rect);
