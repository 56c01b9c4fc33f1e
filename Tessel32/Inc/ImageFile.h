#pragma once

#include "File.h"
#include "PageLayout.h"
#include "Pump.h"

enum class ImageFileFormat : int32_t {
    Bmp = 0,
    Pcx = 1,
    Tiff = 2,
    OtherTiff = 3, // written as Tiff, never detected
    Reserved = 4,
    Dcx = 5, // read only
    Jpeg = 6,
    Png = 7,
};

enum class ImageCompression : int32_t {
    Default = 0, // only for a new page: that of its format and colour class
    None = 1,
    Ccitt1D = 2,
    CcittT4 = 3,
    CcittT6 = 4,
    Lzw = 5,
    Jpeg = 6,
    RunLength = 7, // PackBits in TIFF, and the code of PCX
    Deflate = 8,
};

inline constexpr CError ERR_TSL32_UNRECOGNIZED_IMAGE_FORMAT{"ERR_TSL32_UNRECOGNIZED_IMAGE_FORMAT"};
inline constexpr CError ERR_TSL32_INVALID_IMAGE_FILE{"ERR_TSL32_INVALID_IMAGE_FILE"};
inline constexpr CError ERR_TSL32_UNSUPPORTED_IMAGE_FILE{"ERR_TSL32_UNSUPPORTED_IMAGE_FILE"};
inline constexpr CError ERR_TSL32_INCORRECT_RESOLUTION{"ERR_TSL32_INCORRECT_RESOLUTION"};

constexpr bool IsTiffFormat(ImageFileFormat format)
{
    Assert(format >= ImageFileFormat::Bmp && format <= ImageFileFormat::Png);
    return format == ImageFileFormat::Tiff || format == ImageFileFormat::OtherTiff;
}

// How a page is stored.
struct CPageEncoding {
    ImageFileFormat Format = ImageFileFormat::Tiff;
    ImageCompression Compression = ImageCompression::Default;
    CPixelDepth Depth;
};

struct CLineRange {
    int First = 0;
    int Count = 0; // 0: to the end of the page

    // With the count spelled out. The lines must lie on the page.
    constexpr CLineRange Within(int height) const
    {
        Assert(First >= 0 && Count >= 0 && Count <= height - First);
        return {First, Count != 0 ? Count : height - First};
    }
};

// One page of an image file, open either for reading or for writing. A format is read in three steps: its signature is
// recognised (DetectImageFormat), its header parsed (ReadHeader) and its rows decoded (CreateReadPump).
//
// The caller owns the pages and the pumps that it is given, and keeps a page for as long as its pumps live.
class CImageFile : public CObject {
public:
    // The first page of a file, which no one can write to while the page is open. Its lines are read in the given
    // colour type, and inverted if that is asked for.
    static std::unique_ptr<CImageFile> Open(const CUnicodeString& fileName,
                                            ImageColorType colorType = ImageColorType::Native, bool invert = false);

    // Null after the last page. This page stays open.
    std::unique_ptr<CImageFile> OpenNextPage(ImageColorType colorType = ImageColorType::Native,
                                             bool invert = false) const;

    // A page that takes lines of the given layout, as a new file or as the new last page of a TIFF file. Only TIFF
    // takes an unknown height. The page is finished, and its file closed, when its write pump's run is complete.
    static std::unique_ptr<CImageFile> Create(const CUnicodeString& fileName, const CPageLayout& layout,
                                              const CPageEncoding& encoding);
    static std::unique_ptr<CImageFile> AppendToTiff(const CUnicodeString& fileName, const CPageLayout& layout,
                                                    const CPageEncoding& encoding);

    // AppendToTiff for the file to which this page was written. As long as the file still ends with this page, the
    // earlier ones are not looked at, so the time does not grow with their number.
    std::unique_ptr<CImageFile> AppendNextPage(const CPageLayout& layout, const CPageEncoding& encoding) const;

    // The lines that the page's pumps deliver or take.
    const CPageLayout& Layout() const { return m_layout; }
    const CPageEncoding& Encoding() const { return m_encoding; }

    // Of the stored pixels, whatever the colour type of the lines.
    ImageColorClass ColorClass() const { return m_colorClass; }

    // The type of lines that carry the stored samples as they are: RGB for a colour page but one coded in JPEG, whose
    // samples are YCC, and the type of the page's lines for any other.
    ImageColorType GetStoredColorType() const;

    bool IsInverted() const { return m_isInverted; }
    const CUnicodeString& GetFileName() const { return GetFile().GetFileName(); }
    CFileExt& GetFile() const;

    // The read pump, followed by a check that the file holds as many lines as it says.
    std::unique_ptr<CPump> CreateReadPipe(CLineRange lines = {}) const;

    // The same in another colour type than that of the page's lines.
    std::unique_ptr<CPump> CreateReadPipe(CLineRange lines, ImageColorType colorType) const;

    // The bytes of a stored row.
    virtual int GetLineSize() const;

    virtual bool HasNextPage() const { return false; }

    // A preview or a mask of another page.
    virtual bool IsAuxiliaryPage() const { return false; }

    // Exchanges a page of the file with the first; false when it cannot. The file must be opened anew after that.
    virtual bool SwapPageWithFirst(int pageIndex);

    // The pump opens the file for itself, so several can read one page at once.
    virtual std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const = 0;

    virtual std::unique_ptr<CPump> CreateWritePump() = 0;

protected:
    enum class Mode { Read, Write };

    // Fills the size and the resolution of the layout, the encoding and the colour class from the file.
    virtual void ReadHeader() = 0;

    // Prepares a new page. The layout, the encoding and the colour class are set, and the file is open and empty.
    virtual void WriteHeader() = 0;

    // Stand in for ReadHeader and WriteHeader on a page that follows another of the same class.
    virtual void ReadPageAfter(const CImageFile& previous);
    virtual void StartPageAfter(const CImageFile& previous);

    // Whether this page, which has been written, is still the last of the file.
    virtual bool IsAtEndOf(CFileExt& /*file*/) const { return false; }

    std::unique_ptr<CFileExt> m_file;
    CPageLayout m_layout{.Resolution = {}};
    CPageEncoding m_encoding;
    ImageColorClass m_colorClass = ImageColorClass::Bilevel;
    bool m_isInverted = false;
    Mode m_mode = Mode::Read;

private:
    // The first page when there is no previous one.
    static std::unique_ptr<CImageFile> OpenPage(const CUnicodeString& fileName, const CImageFile* previous,
                                                ImageColorType colorType, bool invert);

    std::unique_ptr<CImageFile> StartTiffPage(std::unique_ptr<CFileExt> file, const CPageLayout& layout,
                                              const CPageEncoding& encoding) const;

    void PrepareForWriting(std::unique_ptr<CFileExt> file, const CPageLayout& layout, const CPageEncoding& encoding);
};
