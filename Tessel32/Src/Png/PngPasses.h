#pragma once

#include "ImageFile.h"
#include "JpegVirtualArray.h"
#include "PngCodec.h"

// An interlaced page as its file holds it: seven passes, each a reduced image of its own, one after the other. The
// rows of the passes that a range of lines needs are kept as they are decoded, in memory up to a megabyte and beyond it
// in temporary files, so that the memory stays the same however large the page. The lines are then put together from
// them, in order. What is stored grows with the data decoded, never ahead of it.
class CPngPasses {
public:
    CPngPasses(const CPngHeader& header, CLineRange lines);

    // Reads the whole of the image data, which must start with the first row.
    void Decode(CPngDecoder& decoder);

    // The lines of the range, one after the other.
    void TakeRow(int line, std::span<uint8_t> row);

    // After the last line: raises what the temporary files have left unreported.
    void Close();

private:
    struct CPass {
        int Columns = 0;
        int Rows = 0;     // of the whole page
        int FirstRow = 0; // that a line of the range needs
        int RowLimit = 0; // FirstRow + the count of those rows
        int64_t RowBytes = 0;
        std::unique_ptr<CJpegVirtualArray> Store; // null when the range needs none of its rows
        CArray<uint8_t> WindowBytes;
        CArray<uint8_t*> Window;
    };

    void KeepRows();

    int m_width;
    int m_pixelBits;
    int m_rowBytes;
    CArray<CPass> m_passes;
};
