#pragma once

#include "FilePumps.h"
#include "ImageFile.h"

#include <bit>

class CTiffImage;

// The field types that a directory keeps, by their numbers in the format.
enum class TiffFieldType : uint16_t {
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5, // a 32-bit numerator, then a 32-bit denominator
    RawBytes = 7,
};

bool IsTiffSignature(std::span<const uint8_t> firstBytes);

// A TIFF file of a kind that is not read.
bool IsBigTiffSignature(std::span<const uint8_t> firstBytes);

// One page of a TIFF file. The tags of a finished page are changed by ReopenForUpdate, SetTag and WriteDirectory.
class CTiffFile : public CImageFile {
public:
    CTiffFile();
    ~CTiffFile() override;

    bool HasNextPage() const override;
    bool IsAuxiliaryPage() const override;

    // Only the page that Open gave knows the others.
    bool SwapPageWithFirst(int pageIndex) override;

    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const override;
    std::unique_ptr<CPump> CreateWritePump() override;

    bool IsBlackIsZero() const;
    bool IsBigEndian() const;
    bool IsNormalFillOrder() const;

    // Switches from reading to writing. No other page of the file may be open.
    void ReopenForUpdate();

    // Writes the directory at the end of the file, links it in place of the old one, and closes the file.
    void WriteDirectory();

    // Adds or replaces a tag, for the next time that the directory is written. The data are one or more values of the
    // type: little-endian numbers, or a text without any zero, which is stored with one behind it.
    void SetTag(TiffFieldType type, uint16_t tag, std::span<const uint8_t> data);

    // Copies as much of a tag's data as the buffer holds, and returns their full size; 0 when there is no such tag, and
    // the type is then left alone. A text is copied up to its first zero, which counts only for the size. A tag of
    // numbers must hold a single one, or the file is invalid.
    int GetTag(uint16_t tag, TiffFieldType& type, std::span<uint8_t> buffer) const;

    // For the next time that the directory is written.
    void SetResolution(const CResolution& resolution);

    // Finishes this new page with the strips of the other as they are coded, when it describes its pixels as this one
    // does, whatever their resolutions, and its strips lie whole in its file. False, with nothing done, otherwise.
    bool CopyStripsOf(const CImageFile& page);

protected:
    void ReadHeader() override;
    void WriteHeader() override;
    void ReadPageAfter(const CImageFile& previous) override;

    // Starts a page behind the last one of a file. Takes the page that Open gave, or that last one as it was written.
    void StartPageAfter(const CImageFile& previous) override;

    bool IsAtEndOf(CFileExt& file) const override;

private:
    // Positions in the file.
    struct CPageRecord {
        uint32_t Directory;
        uint32_t Link;     // of the field that points to the directory
        uint32_t NextLink; // of the directory's own field for the next one
    };

    void ReadByteOrder();
    void ReadPageTable();
    void ReadDirectory(uint32_t offset, uint32_t linkPosition);
    void StartDirectory(uint32_t linkPosition);
    void ReopenForWriting();

    std::endian m_byteOrder = std::endian::little;
    CArray<CPageRecord> m_pageTable;
    std::unique_ptr<CTiffImage> m_directory;
    CArray<CFileRange> m_earlierStrips; // the bytes of the pages before this one, as ReadPageAfter has merged them
};
