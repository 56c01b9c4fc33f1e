#pragma once

#include "ByteOrder.h"
#include "ReadStrips.h"

#include <climits>

// The bits of a strip, highest first, fetched by 64-bit words. Zeros can be peeked beyond the strip's end, but taking
// one of them is an error, which the next Refill or CheckNotBeyondEnd raises.
//
// A decoding loop works on a copy, which the compiler keeps in registers, and stores that back.
class CBitReader {
public:
    // How many bits may be used between two refills.
    static constexpr int RefillBits = 56;

    explicit CBitReader(CReadStrips& strips)
        : m_strips(&strips)
    {
    }

    // Inlined whole: a part left out of line would take the copy's address, and so keep it out of registers.
    [[gnu::always_inline]] void Refill()
    {
        if (m_end - m_next < WordBytes) [[unlikely]] {
            *this = RefilledByBytes(*this);
            return;
        }
        // The bits of a byte that fits only in part are right already when it is loaded again.
        m_bits |= LoadInteger<uint64_t>({m_next, WordBytes}, 0, std::endian::big) >> m_count;
        m_next += (WordBits - 1 - m_count) >> 3;
        m_count |= RefillBits;
    }

    // After a refill: whether the strip has that many bits left, of at most RefillBits.
    bool Holds(int count) const { return m_count >= count; }

    // Of 1 to 32 bits.
    uint32_t Peek(int count) const { return static_cast<uint32_t>(m_bits >> (WordBits - count)); }

    void Skip(int count)
    {
        m_bits <<= count;
        m_count -= count;
    }

    uint32_t Read(int count)
    {
        const uint32_t value = Peek(count);
        Skip(count);
        return value;
    }

    void SkipToByte() { Skip(m_count & (CHAR_BIT - 1)); }

    void CheckNotBeyondEnd() const { m_strips->CheckData(m_count >= 0); }

    void CheckData(bool isValid, std::source_location location = std::source_location::current()) const
    {
        m_strips->CheckData(isValid, location);
    }

private:
    static constexpr int WordBytes = sizeof(uint64_t);
    static constexpr int WordBits = WordBytes * CHAR_BIT;

    // At the end of a block. It goes by value so that no loop's copy has its address taken.
    [[gnu::cold]] static CBitReader RefilledByBytes(CBitReader reader);

    CReadStrips* m_strips;
    const uint8_t* m_next = nullptr;
    const uint8_t* m_end = nullptr;
    uint64_t m_bits = 0; // the next one is the highest
    int m_count = 0;     // negative once more were taken than the strip has
};
