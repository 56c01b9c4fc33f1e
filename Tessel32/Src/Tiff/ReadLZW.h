#pragma once

#include "BitReader.h"
#include "StripDecoder.h"

// Delivers the rows of a page in the LZW code of TIFF 6.0, in which each strip is a stream of its own.
class CReadLZW : public CStripDecoder {
public:
    CReadLZW(const CTiffImage& directory, CLineRange lines);

private:
    static constexpr int TableSize = 4096;

    // The string of another code, and one more byte.
    struct CString {
        uint16_t Prefix;
        uint16_t Length;
        uint8_t FirstByte;
        uint8_t LastByte;
    };

    void StartStrip(const CTiffRange& strip) override;
    int DecodeLine(std::span<uint8_t> line) override;
    void FinishStrip() override;

    int CodeBits() const;
    int ReadCode();
    void AddString(int code);
    void WriteString(int code, uint8_t* output) const;
    std::span<uint8_t> DeliverPending(std::span<uint8_t> room);

    CBitReader m_bits;
    int m_nextFreeCode = 0;
    std::array<CString, TableSize> m_strings;

    // A string that crosses the end of a line, and the part of it that is still to be delivered.
    std::array<uint8_t, TableSize> m_crossing;
    std::span<const uint8_t> m_pending;
};
