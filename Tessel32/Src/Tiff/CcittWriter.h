#pragma once

#include "ByteOrder.h"
#include "CcittCodes.h"

#include <climits>

// What a fax line of that width may touch of its output, with the end of a strip behind it. No mode spends as much as
// two bytes on a pixel.
constexpr int GetCcittLineRoom(int width)
{
    constexpr int FixedBytes = 32;
    return 2 * width + FixedBytes;
}

// Packs fax codes from the highest bit down. Each code stores a whole word, which takes no branch, so up to 8 bytes
// behind the output are overwritten.
class CCcittWriter {
public:
    // Less than a byte, which waits for the next line.
    struct CPendingBits {
        uint64_t Bits = 0; // the last one is the lowest
        unsigned Count = 0;
    };

    CCcittWriter(uint8_t* output, CPendingBits pending)
        : m_output(output)
        , m_pending(pending)
    {
    }

    // The end of the whole bytes written.
    uint8_t* Output() const { return m_output; }
    CPendingBits Pending() const { return m_pending; }

    void Write(CCcittCode code)
    {
        m_pending.Bits = m_pending.Bits << code.Length | code.Value;
        m_pending.Count += code.Length;
        StoreInteger<uint64_t>({m_output, WordBytes}, 0, m_pending.Bits << (WordBytes * CHAR_BIT - m_pending.Count),
                               std::endian::big);
        m_output += m_pending.Count / CHAR_BIT;
        m_pending.Count %= CHAR_BIT;
    }

    void WriteRun(int run, RunColor color)
    {
        const CRunCodes& codes = RunCodes[ToNumber(color)];
        while (run >= MakeupStep) {
            const int index = GetMakeupIndex(std::min(run, MaxMakeupRun));
            Write(codes[index]);
            run -= GetCodedRun(index);
        }
        Write(codes[run]);
    }

    // Fills the current byte with zeros, even when it is still empty.
    void EndByte() { Write({.Length = static_cast<uint8_t>(CHAR_BIT - m_pending.Count)}); }

private:
    static constexpr unsigned WordBytes = sizeof(uint64_t);

    uint8_t* m_output;
    CPendingBits m_pending;
};
