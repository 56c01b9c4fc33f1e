/*
 * Refills a bit reader byte by byte near a block's end, going on into the next block.
 */
#include "BitReader.h"

CBitReader CBitReader::RefilledByBytes(CBitReader reader)
{
    reader.CheckNotBeyondEnd();
    while (reader.m_count < RefillBits) {
        if (reader.m_next == reader.m_end) {
            const std::span<const uint8_t> block = reader.m_strips->ReadBlock();
            if (block.empty())
                break;
            reader.m_next = block.data();
            reader.m_end = block.data() + block.size();
        }
        // With 12 bits held the shift is 44, putting the byte right below them.
        reader.m_bits |= uint64_t{*reader.m_next++} << (WordBits - CHAR_BIT - reader.m_count);
        reader.m_count += CHAR_BIT;
    }
    return reader;
}
