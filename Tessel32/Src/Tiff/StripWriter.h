#pragma once

#include "Pump.h"
#include "TiffPage.h"

class CTiffImage;

// The base of the pumps that make strips of a page's lines. A CWritePump must append all that they deliver to the file.
// When the run is complete the directory is written, unless no line came; after any other run the strips so far are
// left at the end of the file, where nothing refers to them.
class CStripWriter : public CPump {
public:
    void OnComplete() override;

protected:
    explicit CStripWriter(CTiffImage& directory);

    // Of what the pump delivers.
    void CountBytes(int64_t bytes) { m_position += bytes; }
    void CountLine();

    bool IsStripOpen() const { return m_linesInStrip > 0; }

    // It has all its rows, or the page's last.
    bool IsStripFull() const { return m_linesInStrip == m_page.RowsPerStrip || m_lines == m_page.Height; }

    void CloseStrip();

    const CTiffPage& m_page;

private:
    CTiffImage& m_directory;
    int64_t m_stripOffset;
    int64_t m_position; // in the file, of the next byte
    int m_lines = 0;
    int m_linesInStrip = 0;
};

// Passes rows on as they are.
class CWriteUnpacked : public CStripWriter {
public:
    explicit CWriteUnpacked(CTiffImage& directory);

    ProcessResult Process() override;
    void OnComplete() override;

private:
    int m_bytesInLine = 0;
};

// The base of the strip writers that code whole lines, so that their bytes do not depend on how the input arrives.
class CStripEncoder : public CStripWriter {
public:
    ProcessResult Process() override;

protected:
    // The room is what EncodeLine and EndStrip may touch together.
    CStripEncoder(CTiffImage& directory, CPortNeeds lineNeeds, int lineRoom);

    // The bytes of the first line; 0 while it is not complete.
    virtual size_t FindLineEnd(std::span<const uint8_t> input) const = 0;

    // Both return the end of what they wrote.
    virtual uint8_t* EncodeLine(std::span<const uint8_t> line, uint8_t* output) = 0;
    virtual uint8_t* EndStrip(uint8_t* output) { return output; }

private:
    uint8_t* WriteLine(std::span<const uint8_t> line, uint8_t* output);
    uint8_t* WriteStripEnd(uint8_t* output);

    int m_lineRoom;
};
