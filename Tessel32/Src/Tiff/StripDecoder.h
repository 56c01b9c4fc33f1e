#pragma once

#include "ImageFile.h"
#include "ReadStrips.h"

// The base of the sources that deliver a range of a page's lines from its strips. It begins at the strip that holds the
// first line, and drops the lines before that one.
class CStripDecoder : public CPump {
public:
    void Start() override { m_strips.Open(); }
    ProcessResult Process() override;
    void End() override { m_strips.Close(); }

protected:
    // For rows as they are stored, but with 16-bit samples made little-endian.
    CStripDecoder(const CTiffImage& directory, CLineRange lines);

    // For lines of another form. The minimum is the size of the longest.
    CStripDecoder(const CTiffImage& directory, CLineRange lines, CPortNeeds lineNeeds);

    virtual void StartStrip(const CTiffRange& strip) { m_strips.StartStrip(strip.Offset, strip.Size); }

    // Gets room for exactly the longest line, and returns the bytes written.
    virtual int DecodeLine(std::span<uint8_t> line) = 0;

    // Passes a line that is not wanted. The room is the same, and may be used.
    virtual void SkipLine(std::span<uint8_t> scratch) { DecodeLine(scratch); }

    // After the last line of a strip that has all its rows.
    virtual void FinishStrip() { }

    const CTiffPage& m_page;
    CReadStrips m_strips;

private:
    int ReadLine(std::span<uint8_t> room);

    int m_maxLineBytes;
    bool m_hasBigEndianWords;
    int m_firstLine;
    int m_endLine;
    int m_line;
};
