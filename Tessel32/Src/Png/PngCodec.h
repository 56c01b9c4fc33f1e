#pragma once

#include "File.h"
#include "Object.h"
#include "PageLayout.h"

#include <png.h>

// The library's errors and warnings. Both stop the work, as exceptions that unwind through it.
inline constexpr CError ERR_TSL32_INVALID_PNG_FILE__PRIVATE_ERROR{"ERR_TSL32_INVALID_PNG_FILE__PRIVATE_ERROR"};
inline constexpr CError ERR_TSL32_UNSUPPORTED_PNG_FILE__PRIVATE_ERROR{"ERR_TSL32_UNSUPPORTED_PNG_FILE__PRIVATE_ERROR"};

// A page as a PNG file stores it, apart from transparency. Its rows are exchanged as lines of RowType, except that grey
// is luminance.
struct CPngHeader {
    CSize Size;
    CPixelDepth Depth; // of a palette page: the bits of an index, and three samples
    CResolution Resolution;
    bool IsInterlaced = false;

    ImageColorType RowType() const;
    int RowBytes() const { return GetRowBytes(RowType(), Size.cx); }
    bool IsLuminance() const { return IsGrayColorType(RowType()); }
};

// Decodes a file, which it opens for itself. The steps are taken in this order.
class CPngDecoder : public CObject {
public:
    explicit CPngDecoder(const CUnicodeString& fileName);
    ~CPngDecoder() override;

    // Raises the image-file errors in place of the private ones.
    CPngHeader ReadHeader();

    // Raises ERR_TSL32_INVALID_IMAGE_FILE unless the file holds all the chunks of its image data, and enough of them to
    // fill its page. An interlaced page is decoded whole before its first line is delivered, so this keeps one that
    // is cut short from costing more than its data before it fails.
    void CheckImageData();

    void StartRows();

    // Rows are as wide as the page. The passes of an interlaced page come one after the other, without those that
    // have no pixels, and each of their rows holds the pixels of its pass alone, from the start. An empty row drops
    // them.
    void ReadRow(std::span<uint8_t> row);

    // Reads what follows the last row.
    void Finish();

private:
    void ReadBytes(std::span<uint8_t> bytes);

    CFileExt m_file;
    CArray<uint8_t> m_buffer;
    std::span<const uint8_t> m_unread;
    bool m_isOutOfMemory = false;
    png_structp m_state = nullptr;
    png_infop m_info = nullptr;
};

// Codes a page, not interlaced, into a file. The steps are taken in this order.
class CPngEncoder : public CObject {
public:
    explicit CPngEncoder(CFileExt& file);
    ~CPngEncoder() override;

    void WriteHeader(const CPngHeader& header);
    void WriteRow(const uint8_t* row);
    void Finish();

private:
    CFileExt& m_file;
    bool m_isOutOfMemory = false;
    png_structp m_state = nullptr;
    png_infop m_info = nullptr;
};
