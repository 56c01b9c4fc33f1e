#pragma once

#include "File.h"
#include "TiffPage.h"

// One image file directory: its entries, and the page that they describe.
class CTiffImage : public CHeapObject {
public:
    // The page's own file, through which it is written. A reader opens another by the name.
    CFileExt& File() const { return m_file; }
    const CUnicodeString& FileName() const { return m_file.GetFileName(); }

    // A page that was read has a valid size, and a strip for every RowsPerStrip lines.
    const CTiffPage& Page() const { return m_page; }

    // For the writers, which then call WriteIfd. A range that the format cannot address is a failure of the file.
    void SetHeight(int lines);
    void SetRowsPerStrip(int rows);
    void SetJpegHeader(int64_t offset, int64_t size);
    void AddStrip(int64_t offset, int64_t size);

    // Writes the directory at the end of the file, only then links it into the chain, and closes the file.
    void WriteIfd();

private:
    CFileExt& m_file;
    CTiffPage m_page;
};
